"""The executable loads on every Windows 10, version 1507 included: its import table names no
function that later versions added. Such functions are looked up at run time, and their absence
counts as their call failing."""

import os
import re
import shutil
import subprocess
import unittest

# Functions of the system DLLs the helper uses that Windows 10 1507 lacks, with the version that
# added each (Microsoft's documentation, minimum supported client).
LATER_ADDITIONS = {
    # user32, 1607
    "AdjustWindowRectExForDpi", "AreDpiAwarenessContextsEqual", "EnableNonClientDpiScaling",
    "GetAwarenessFromDpiAwarenessContext", "GetDpiForSystem", "GetDpiForWindow", "GetSystemMetricsForDpi",
    "GetThreadDpiAwarenessContext", "GetWindowDpiAwarenessContext", "IsValidDpiAwarenessContext",
    "SetThreadDpiAwarenessContext", "SystemParametersInfoForDpi",
    # user32, 1703
    "SetProcessDpiAwarenessContext",
    # user32, 1803
    "GetDpiAwarenessContextForProcess", "GetDpiFromDpiAwarenessContext", "GetSystemDpiForProcess",
    "GetThreadDpiHostingBehavior", "GetWindowDpiHostingBehavior", "SetThreadDpiHostingBehavior",
    # user32, 1809
    "CreateSyntheticPointerDevice", "InjectSyntheticPointerInput",
    # kernel32: 1607; 1803; Windows 11 (and 1607 only with its 2025 updates)
    "GetThreadDescription", "SetThreadDescription", "MapViewOfFile3", "VirtualAlloc2", "GetTempPath2A",
    "GetTempPath2W",
    # coremessaging, 1709; dxgi, 1803
    "CreateDispatcherQueueController", "DXGIDeclareAdapterRemovalSupport",
}


def imported_functions(executable):
    """The functions the executable's import table names, by DLL (lower case)."""
    objdump = shutil.which("x86_64-w64-mingw32-objdump")
    if objdump is None:
        raise unittest.SkipTest("x86_64-w64-mingw32-objdump is not installed")
    output = subprocess.run([objdump, "-p", executable], check=True, capture_output=True, text=True).stdout
    table = output.split("The Import Tables", 1)[1]
    table = re.split(r"^The ", table, maxsplit=1, flags=re.MULTILINE)[0]
    imports = {}
    dll = None
    for line in table.splitlines():
        if "DLL Name:" in line:
            dll = line.split("DLL Name:", 1)[1].strip().lower()
            continue
        entry = re.match(r"^\s+[0-9a-f]+\s+\d+\s+(\S+)\s*$", line)
        if dll is not None and entry:
            imports.setdefault(dll, set()).add(entry.group(1))
    return imports


class ImportTableTest(unittest.TestCase):
    def test_no_function_newer_than_windows_10_1507_is_imported(self):
        imports = imported_functions(os.environ["SESSION_HELPER_EXE"])
        self.assertIn("SendInput", imports.get("user32.dll", set()), "the import table was read")
        self.assertIn("D3D11CreateDevice", imports.get("d3d11.dll", set()), "the import table was read")
        later = sorted(f"{dll}!{name}" for dll, names in imports.items() for name in names & LATER_ADDITIONS)
        self.assertEqual(later, [], "functions to look up at run time instead")


if __name__ == "__main__":
    unittest.main()
