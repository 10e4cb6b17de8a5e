#!/usr/bin/env python3
"""The closing summary of scripts/test.sh, from CTest's JUnit records.

    test_summary.py FUZZERS RECORD.xml...

Lists what passed, what was skipped and why (a whole test skipped, or a test
that passed with some of its cases skipped), and what failed, each apart:
a skip is never counted as a pass. Exits 1 when a test failed or when no
test ran at all.
"""
import re
import sys
import xml.etree.ElementTree as ET

# QtTest's line for a skipped case, and the shell tests' own.
SKIP_LINE = re.compile(r"^(SKIP\s*:.*|SKIP: .*)$", re.MULTILINE)


def main():
    fuzzers = int(sys.argv[1])
    passed, skipped, partly, failed = [], [], [], []
    for path in sys.argv[2:]:
        stage = path.rsplit("/", 1)[-1].removesuffix(".xml")
        for case in ET.parse(path).getroot().iter("testcase"):
            name = f"{case.get('name')} ({stage})"
            out = case.findtext("system-out") or ""
            reasons = [m.strip() for m in SKIP_LINE.findall(out)]
            status = case.get("status")
            if status == "fail":
                failed.append(name)
            elif status == "run" and not reasons:
                passed.append(name)
            elif status == "run":
                partly.append((name, reasons))
            else:
                why = case.find("skipped")
                skipped.append((name, reasons or [why.get("message", "") if why is not None else status]))
    total = len(passed) + len(skipped) + len(partly) + len(failed)
    print(f"== summary: {total} tests (plain and under sanitizers) and {fuzzers} fuzzers")
    print(f"passed:  {len(passed)} tests and {fuzzers} fuzzers")
    if partly:
        print(f"passed with cases skipped: {len(partly)} tests")
        for name, reasons in partly:
            for r in reasons:
                print(f"    {name}: {r}")
    print(f"skipped: {len(skipped)} tests")
    for name, reasons in skipped:
        for r in reasons:
            print(f"    {name}: {r}")
    print(f"failed:  {len(failed)} tests")
    for name in failed:
        print(f"    {name}")
    # One line to close with, for whatever reads the end of the log; a test
    # skipped whole is no pass.
    print(f"tests: {len(passed) + len(partly) + fuzzers} passed, {len(failed)} failed, {len(skipped)} skipped")
    if total == 0 or failed:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
