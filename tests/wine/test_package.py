"""scripts/package: the Windows package holds what it promises, its sums are right, and the
executable unpacked from it serves under Wine."""

import hashlib
import re
import subprocess
import unittest
import zipfile

from wine_harness import (ADMIT_OTHER_USERS, REPO_ROOT, HelperProcess, WineTestCase, linux_path, session_helper_exe,
                          windows_path)

# The project's version, as CMakeLists.txt declares it.
VERSION = re.search(r"project\(session_helper VERSION ([0-9.]+)", (REPO_ROOT / "CMakeLists.txt").read_text()).group(1)
NAME = f"session-helper-{VERSION}-win64"


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


class PackageTest(WineTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        out = cls.wine.path("dist")
        subprocess.run([str(REPO_ROOT / "scripts" / "package"), "--exe", str(session_helper_exe()), "--out", str(out)],
                       check=True, capture_output=True, timeout=300)
        cls.zip_path = out / f"{NAME}.zip"
        cls.unpacked = cls.wine.path("unpacked")
        with zipfile.ZipFile(cls.zip_path) as archive:
            cls.names = sorted(archive.namelist())
            archive.extractall(cls.unpacked)
        cls.folder = cls.unpacked / NAME

    def test_contents_and_sums(self):
        files = {name.removeprefix(NAME + "/") for name in self.names}
        self.assertTrue(all(name.startswith(NAME + "/") for name in self.names), self.names)
        self.assertTrue({"session-helper.exe", "README.txt", "SHA256SUMS"} <= files, files)
        licences = {name for name in files if name.startswith("licences/")}
        for library in ("Boost", "libjpeg-turbo", "nlohmann-json"):
            self.assertTrue(any(name.startswith("licences/" + library) for name in licences), licences)
        boost = (self.folder / "licences" / "Boost.txt").read_text(encoding="utf-8")
        self.assertIn("Boost Software License - Version 1.0", boost)
        self.assertEqual(sha256(self.folder / "session-helper.exe"), sha256(session_helper_exe()))

        listed = {}
        for line in (self.folder / "SHA256SUMS").read_text().splitlines():
            digest, name = line.split("  ", 1)
            listed[name] = digest
        self.assertEqual(set(listed), files - {"SHA256SUMS"})
        for name, digest in listed.items():
            self.assertEqual(sha256(self.folder / name), digest, name)
        zip_sum = (self.zip_path.parent / f"{NAME}.zip.sha256").read_text().split()
        self.assertEqual(zip_sum, [sha256(self.zip_path), f"{NAME}.zip"])

    def test_readme_is_the_windows_section(self):
        readme = (self.folder / "README.txt").read_bytes().decode("utf-8")
        self.assertTrue(readme.startswith(f"Session helper {VERSION} for Windows x86-64\r\n"))
        self.assertIn("session-helper.exe --session-helper", readme)
        self.assertNotIn("\n## ", readme)
        self.assertNotIn("\r\r", readme)
        self.assertNotIn("\n", readme.replace("\r\n", ""))

    def test_unpacked_executable_serves(self):
        exe = self.folder / "session-helper.exe"
        status_path = self.wine.path("package-status.json")
        stderr_path = self.wine.path("package-stderr.txt")
        with open(stderr_path, "wb") as stderr:
            process = self.wine.spawn(exe, ["--session-helper", "--status-file", windows_path(status_path)],
                                      extra_env=ADMIT_OTHER_USERS, stderr=stderr)
        helper = HelperProcess(process, status_path, stderr_path)
        status = helper.wait_for_status(60)
        self.assertEqual(linux_path(status["helperBinary"]).resolve(), exe.resolve())
        health = helper.get_json("/healthz", timeout=30)
        self.assertEqual((health["pid"], health["port"]), (status["pid"], status["port"]))
        self.assertEqual(helper.get_json("/monitors", timeout=60)["monitors"][0]["id"], "1")

if __name__ == "__main__":
    unittest.main()
