#!/usr/bin/env python3
"""Checks that stopping the tests' wine, or a server that ends on its own,
leaves nothing of the prefix behind (wine_server.py): with stand-ins for
wine's processes (sleep, with the prefix in its environment) and for its
server command, in a prefix of the test's own."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

import wine_server

HERE = os.path.dirname(os.path.abspath(__file__))


class LeavesNothingOfThePrefix(unittest.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.prefix = os.path.join(work.name, "wine")
        os.mkdir(self.prefix)
        # As Debian's wine names the folder of the prefix's server, in the temporary folder.
        with open(os.path.join(self.prefix, "wineserver"), "w") as named:
            named.write("wine-test\n")
        self.folder = os.path.join(work.name, "wine-test")
        os.makedirs(os.path.join(self.folder, "server-1-2"))
        self.environment = dict(os.environ, TMPDIR=work.name)
        # A wineserver that finds no server: -k and -w do nothing.
        self.wineserver = ["env", f"WINEPREFIX={self.prefix}", "true"]

    def wine_process(self):
        """A process running in the prefix, as wine's services do."""
        process = subprocess.Popen(["env", f"WINEPREFIX={self.prefix}", "sleep", "600"], start_new_session=True)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        # Once env has started sleep in its place, with the prefix in its environment.
        while process.pid not in wine_server.processes_in(self.prefix):
            time.sleep(0.01)
        return process

    def wine_server_script(self, *arguments):
        return subprocess.run([sys.executable, os.path.join(HERE, "wine_server.py"), *arguments],
                              env=self.environment, stdout=subprocess.PIPE, timeout=60)

    def test_stop_ends_what_is_left_in_the_prefix_and_its_server_folder(self):
        left = self.wine_process()
        result = self.wine_server_script("stop", *self.wineserver)
        self.assertEqual(left.wait(timeout=60), -9)
        self.assertIn(f"ending 1 wine processes left in {self.prefix}".encode(), result.stdout)
        self.assertFalse(os.path.exists(self.folder))

    def test_watch_ends_what_the_server_left_once_it_has_ended(self):
        server, left = self.wine_process(), self.wine_process()
        watch = subprocess.Popen([sys.executable, os.path.join(HERE, "wine_server.py"), "watch", str(server.pid),
                                  *self.wineserver], env=self.environment, stdout=subprocess.DEVNULL)
        time.sleep(1)
        self.assertIsNone(left.poll(), "the watch ended a process while the server ran")
        server.kill()
        server.wait()
        self.assertEqual((watch.wait(timeout=60), left.wait(timeout=60)), (0, -9))
        self.assertFalse(os.path.exists(self.folder))

    def test_only_processes_started_before_a_moment_count(self):
        before = self.wine_process()
        # Start times are counted in clock ticks (10 ms): the moment falls a
        # few ticks after the one process and before the other.
        time.sleep(0.05)
        moment = wine_server.ticks_now()
        time.sleep(0.05)
        self.wine_process()
        self.assertEqual(wine_server.processes_in(self.prefix, started_before=moment), {before.pid})


if __name__ == "__main__":
    unittest.main()
