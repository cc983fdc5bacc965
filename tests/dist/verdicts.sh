# Sourced by the release checks. A check counts its faults with fail, each printed as it is
# found, and ends with verdict: one "ok" or "FAIL" line, by whether it found any. passed and failed
# count the verdicts; failures counts the faults.
passed=0
failed=0
failures=0
fail() {
    echo "  FAIL $*"
    failures=$((failures + 1))
}
verdict() {  # name, failures before the check began
    if [ "$failures" -eq "$2" ]; then
        echo "ok   $1"
        passed=$((passed + 1))
    else
        echo "FAIL $1"
        failed=$((failed + 1))
    fi
}
