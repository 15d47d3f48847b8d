"""A display link on which the display's writes to a program's earlier connections come late:
listens on a TCP port of 127.0.0.1 and forwards each connection to an X server's local socket;
what the server sends a connection once a newer one is open is held back DELAY ms, in order;
everything else passes at once. A program that opens a connection of its own after its
toolkit's hears the display at once there and late on the toolkit's. Prints the display number
it serves (its port less 6000) once it listens.

Usage: late_link.py UNIX-SOCKET DELAY-MS
"""

import asyncio
import sys


async def pipe(reader, writer, delay):
    """Copies reader to writer, each chunk sent delay() seconds after it arrived, in order."""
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
            queue.put_nowait((loop.time() + delay(), chunk))
    finally:
        queue.put_nowait((0, None))
        await sender


async def main():
    path, delay = sys.argv[1], float(sys.argv[2]) / 1000
    opened = [0]

    async def connect(client_reader, client_writer):
        opened[0] += 1
        number = opened[0]
        server_reader, server_writer = await asyncio.open_unix_connection(path)
        await asyncio.gather(
            pipe(client_reader, server_writer, lambda: 0.0),
            pipe(server_reader, client_writer, lambda: delay if opened[0] > number else 0.0),
            return_exceptions=True,
        )

    # The first free display number from 100 on.
    for number in range(100, 1000):
        try:
            server = await asyncio.start_server(connect, "127.0.0.1", 6000 + number)
            break
        except OSError:
            continue
    else:
        sys.exit("late_link: no free port")
    print(number, flush=True)
    async with server:
        await server.serve_forever()


asyncio.run(main())
