"""The mesh generator's manifest rows: plain shapes as before, actor models, and bad rows."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "make_mesh.py")


def run(rows):
    out = tempfile.mkdtemp()
    manifest = os.path.join(out, "meshes.txt")
    with open(manifest, "w") as fh:
        fh.write("\n".join(rows) + "\n")
    done = subprocess.run([sys.executable, TOOL, manifest, out], capture_output=True, text=True)
    return done, sorted(f for f in os.listdir(out) if f.endswith(".xml"))


class MakeMeshRows(unittest.TestCase):
    def test_rows_and_what_they_write(self):
        cases = [
            # Rows in the plain format that other areas add keep working.
            (["up_box.mesh box 10 20 10 stage/updraft"], ["up_box.mesh.xml"]),
            (["probe.mesh box 1 2 1 core/white anims=Sway length=1.0"], ["probe.mesh.xml", "probe.skeleton.xml"]),
            (["solvane.mesh solvane 5.4 5.4 5.4 actors/solvane anims=Walk,Run"],
             ["solvane.mesh.xml", "solvane.skeleton.xml"]),
            # A model row without animations needs no skeleton.
            (["barrier.mesh barrier 8 8 8 action/barrier"], ["barrier.mesh.xml"]),
        ]
        for rows, files in cases:
            with self.subTest(rows=rows):
                done, written = run(rows)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(written, files)

    def test_bad_rows_fail_the_build_and_name_the_line(self):
        cases = [
            (["# comment", "x.mesh solvane 5.4 5.4 5.4 m anims=Walk,Jump"], ":2:", "no animation Jump"),
            (["x.mesh blob 1 1 1 m"], ":1:", "bad mesh row"),
            (["x.mesh box one 1 1 m"], ":1:", "bad mesh row"),
        ]
        for rows, line, message in cases:
            with self.subTest(rows=rows):
                done, _ = run(rows)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(line, done.stderr)
                self.assertIn(message, done.stderr)


if __name__ == "__main__":
    unittest.main()
