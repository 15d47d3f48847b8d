"""A display link with a delay: listens on a TCP port of 127.0.0.1 and forwards each connection
to an X server's local socket, holding chunks back DELAY ms, in order.

Usage: display_link.py (--each-way | --to-older) [--port PORT] UNIX-SOCKET DELAY-MS

--each-way   every chunk, both ways (a slow network link);
--to-older   only what the server sends a connection once a newer one is open: a program that
             opens a connection of its own after its toolkit's hears the display at once there
             and late on the toolkit's.
--port       the port to listen on; without it the first free display port from 6100 on.
Prints the display number it serves (its port less 6000) once it listens.
"""

import argparse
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
    parser = argparse.ArgumentParser()
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--each-way", action="store_true")
    mode.add_argument("--to-older", action="store_true")
    parser.add_argument("--port", type=int)
    parser.add_argument("socket")
    parser.add_argument("delay_ms", type=float)
    args = parser.parse_args()
    delay = args.delay_ms / 1000
    opened = [0]

    async def connect(client_reader, client_writer):
        opened[0] += 1
        number = opened[0]
        server_reader, server_writer = await asyncio.open_unix_connection(args.socket)
        await asyncio.gather(
            pipe(client_reader, server_writer, lambda: delay if args.each_way else 0.0),
            pipe(server_reader, client_writer,
                 lambda: delay if args.each_way or opened[0] > number else 0.0),
            return_exceptions=True,
        )

    ports = [args.port] if args.port else range(6100, 7000)
    for port in ports:
        try:
            server = await asyncio.start_server(connect, "127.0.0.1", port)
            break
        except OSError:
            continue
    else:
        sys.exit("display_link: no free port")
    print(port - 6000, flush=True)
    async with server:
        await server.serve_forever()


asyncio.run(main())
