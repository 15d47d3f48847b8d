"""A display link with a delay: listens on 127.0.0.1 and forwards each connection to a local X
server's socket, holding every chunk back for a fixed time in each direction, in order.

Usage: delay_proxy.py PORT UNIX-SOCKET DELAY-MS
"""

import asyncio
import sys


async def pipe(reader, writer, delay):
    """Copies reader to writer, each chunk sent delay seconds after it arrived, in order."""
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def send():
        while True:
            due, chunk = await queue.get()
            if chunk is None:
                break
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            writer.write(chunk)
            await writer.drain()
        writer.close()

    sender = asyncio.create_task(send())
    try:
        while True:
            chunk = await reader.read(65536)
            if not chunk:
                break
            queue.put_nowait((loop.time() + delay, chunk))
    finally:
        queue.put_nowait((0, None))
        await sender


async def main():
    port, path, delay = int(sys.argv[1]), sys.argv[2], float(sys.argv[3]) / 1000

    async def connect(client_reader, client_writer):
        server_reader, server_writer = await asyncio.open_unix_connection(path)
        await asyncio.gather(
            pipe(client_reader, server_writer, delay),
            pipe(server_reader, client_writer, delay),
            return_exceptions=True,
        )

    server = await asyncio.start_server(connect, "127.0.0.1", port)
    async with server:
        await server.serve_forever()


asyncio.run(main())
