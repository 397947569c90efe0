#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""An FTP server on 127.0.0.1 with the faults a test asks for.

Writes its port to --port-file once it listens. Every control connection and the commands
that matter to the tests are appended to --log, one per line ("CONNECT", "PORT", "PASV",
"STOR name", "DROP name", "STALL name", "MUTE name", "CUT name", "DISCARD name", "SIZE path",
"DELE path").
"""
import argparse
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

args = None


def log(line):
    with open(args.log, "a", encoding="utf-8") as out:
        out.write(line + "\n")


class ZeroSink:
    """Takes a large upload without storing it: counts the bytes and whether all were zero."""

    def __init__(self, path):
        self.name = path
        self.closed = False
        self.count = 0
        self.zero = True

    def write(self, data):
        self.count += len(data)
        if self.zero and data.count(0) != len(data):
            self.zero = False
        return len(data)

    def close(self):
        self.closed = True
        with open(self.name + ".sink", "w", encoding="utf-8") as out:
            out.write("%d %s\n" % (self.count, "zero" if self.zero else "data"))


class DiscardFile:
    """Takes an upload and keeps nothing of it: no file is made."""

    def __init__(self, path):
        self.name = path
        self.closed = False

    def write(self, data):
        return len(data)

    def close(self):
        self.closed = True


class CutFile:
    """Stores only the first --cut-to bytes of an upload and drops the rest unseen."""

    def __init__(self, real):
        self.real = real
        self.name = real.name
        self.left = args.cut_to

    @property
    def closed(self):
        return self.real.closed

    def write(self, data):
        if self.left > 0:
            self.real.write(data[:self.left])
            self.left -= min(self.left, len(data))
        return len(data)

    def close(self):
        self.real.close()


def make_dtp(base):
    class DroppingDTP(base):
        """Drops the data and the control connection once --drop-after bytes arrived."""

        def handle_read(self):
            name = os.path.basename(getattr(self.file_obj, "name", "") or "")
            if name in args.stall_name:
                # Takes nothing more: the client's data piles up until it gives up.
                if not getattr(self, "stalled", False):
                    self.stalled = True
                    log("STALL " + name)
                    self.modify_ioloop_events(0)
                return
            super().handle_read()
            if (args.drop_name and name == args.drop_name
                    and self.tot_bytes_received >= args.drop_after):
                log("DROP " + name)
                channel = self.cmd_channel
                self.close()
                channel.close()

        handle_read_event = handle_read

        def close(self):
            name = os.path.basename(getattr(self.file_obj, "name", "") or "")
            if name in args.mute_after and not self._closed:
                # The data is all there; the 226 for it, and every reply after, never come.
                log("MUTE " + name)
                self.cmd_channel.muted = True
            super().close()

    return DroppingDTP


def make_handler(base):
    class Handler(base):
        dtp_handler = make_dtp(base.dtp_handler)
        muted = False

        def on_connect(self):
            log("CONNECT")
            self.muted = args.silent  # not even a greeting

        def respond(self, *a, **kw):
            if self.muted:
                return
            return super().respond(*a, **kw)

        def pre_process_command(self, line, cmd, arg):
            if cmd in ("PORT", "EPRT", "PASV", "EPSV"):
                log(cmd)
            return super().pre_process_command(line, cmd, arg)

        def ftp_PORT(self, line):
            if args.refuse_active:
                self.respond("500 Active mode is not allowed here.")
                return
            if args.unreachable_active:
                # Connect back to a port where nothing listens, as a firewall would make it.
                line = ",".join(line.split(",")[:4] + [str(args.closed_port // 256),
                                                       str(args.closed_port % 256)])
            return super().ftp_PORT(line)

        def ftp_EPRT(self, line):
            if args.refuse_active or args.unreachable_active:
                self.respond("522 Use PORT.")
                return
            return super().ftp_EPRT(line)

        def ftp_MKD(self, path):
            if args.refuse_mkd:
                self.respond("550 Not allowed to create folders.")
                return
            return super().ftp_MKD(path)

        def ftp_SIZE(self, path):
            log("SIZE " + os.path.relpath(path, args.root))
            if args.no_size:
                self.respond("502 Command not implemented.")
                return
            if os.path.basename(path) == args.sink_name and os.path.exists(path + ".sink"):
                with open(path + ".sink", encoding="utf-8") as sink:
                    self.respond("213 " + sink.read().split()[0])
                return
            return super().ftp_SIZE(path)

        def ftp_DELE(self, path):
            log("DELE " + os.path.relpath(path, args.root))
            return super().ftp_DELE(path)

        def ftp_STOR(self, file, mode="w"):
            name = os.path.basename(file)
            log("STOR " + name)
            if name in args.refuse_name:
                self.respond("550 Permission denied.")
                return
            return super().ftp_STOR(file, mode)

        def run_as_current_user(self, function, *a, **kw):
            if function == self.fs.open and a and os.path.basename(a[0]) == args.sink_name:
                return ZeroSink(a[0])
            if function == self.fs.open and a and os.path.basename(a[0]) in args.discard_name:
                log("DISCARD " + os.path.basename(a[0]))
                return DiscardFile(a[0])
            if function == self.fs.open and a and os.path.basename(a[0]) in args.cut_name:
                log("CUT " + os.path.basename(a[0]))
                return CutFile(super().run_as_current_user(function, *a, **kw))
            return super().run_as_current_user(function, *a, **kw)

    return Handler


def main():
    global args
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--user", default="alice")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--refuse-name", action="append", default=[])
    parser.add_argument("--refuse-mkd", action="store_true")
    parser.add_argument("--refuse-active", action="store_true")
    parser.add_argument("--unreachable-active", action="store_true")
    parser.add_argument("--closed-port", type=int, default=1)
    parser.add_argument("--drop-name", default="")
    parser.add_argument("--drop-after", type=int, default=1)
    parser.add_argument("--sink-name", default="")
    # Hostile servers: stop reading a file's data connection; go quiet after a file's data;
    # never greet; confirm a file with 226 yet store only --cut-to bytes of it.
    parser.add_argument("--stall-name", action="append", default=[])
    parser.add_argument("--mute-after", action="append", default=[])
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--cut-name", action="append", default=[])
    parser.add_argument("--cut-to", type=int, default=100)
    # Confirm a file with 226 yet keep nothing of it (SIZE then finds no file); no SIZE at all.
    parser.add_argument("--discard-name", action="append", default=[])
    parser.add_argument("--no-size", action="store_true")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    handler = make_handler(FTPHandler)
    handler.authorizer = authorizer
    handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), handler)
    port = server.socket.getsockname()[1]
    temp = args.port_file + ".tmp"
    with open(temp, "w", encoding="utf-8") as out:
        out.write("%d\n" % port)
    os.rename(temp, args.port_file)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
