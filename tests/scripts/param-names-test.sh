#!/usr/bin/env bash
# Fails when a test program lists a parameterised test without a readable name: a case named
# only by its index, or a parameter printed as raw bytes ("192-byte object <...>").
# Usage: param-names-test.sh TEST_PROGRAM...
set -euo pipefail
failures=0
for program in "$@"; do
    listing="$("$program" --gtest_list_tests)"
    bad="$(grep -E -- '-byte object|^  [^ ]+/[0-9]+( |$)' <<<"$listing" || true)"
    if [ -n "$bad" ]; then
        echo "$(basename "$program"): parameterised tests without readable names:"
        echo "$bad"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ]
