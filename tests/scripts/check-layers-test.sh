#!/usr/bin/env bash
# Runs scripts/check-layers over small trees: a clean one must pass, and each tree that breaks
# one rule once must fail naming the file, the line and the rule.
# Usage: check-layers-test.sh PATH/TO/check-layers
set -euo pipefail
checker="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A tree that uses every allowed direction, Qt where it may be, and one core-posted message.
make_clean_tree() {
    local t="$1"
    mkdir -p "$t"/src/{platform/posix,platform/qt,bus,model/xover,model/eq,graph,controls,app/kit}
    mkdir -p "$t"/src/{pages_xover,pages_eq}
    printf '#pragma once\n#include <queue>\n#include <vector>\n' >"$t/src/platform/Event.h"
    printf '#include "platform/Event.h"\n#include "PosixIo.h"\n' >"$t/src/platform/posix/PosixPort.cpp"
    printf '#pragma once\n' >"$t/src/platform/posix/PosixIo.h"
    printf '#include <QWidget>\n#include <QtCore/QObject>\n#include "platform/Event.h"\n' \
        >"$t/src/platform/qt/MessageWindow.cpp"
    printf '#pragma once\n#include <cstdint>\ninline constexpr std::uint32_t UWM_LIVE_DATA = 0x1400;\n' \
        >"$t/src/bus/WindowMessages.h"
    printf '#include "bus/WindowMessages.h"\n#include "platform/Event.h"\nvoid Post() { Send(UWM_LIVE_DATA); }\n' \
        >"$t/src/bus/System.cpp"
    printf '#pragma once\n#include "bus/System.h"\n' >"$t/src/model/DSP.h"
    printf '#pragma once\n#include "model/DSP.h"\n' >"$t/src/model/xover/TrellDevice.h"
    printf '#include "TrellDevice.h"\n#include "../DSP.h"\n' >"$t/src/model/xover/TrellDevice.cpp"
    printf '#pragma once\n#include "model/DSP.h"\n' >"$t/src/model/eq/EQDevice.h"
    printf '#include <QPainter>\n#include "model/DSP.h"\n' >"$t/src/graph/CurveView.cpp"
    printf '#pragma once\n#include <cstdint>\ninline constexpr std::uint32_t UWM_ROUTE_SELECTED = 0x4400;\n' \
        >"$t/src/controls/ControlMessages.h"
    printf '#include <QWidget>\n#include "controls/ControlMessages.h"\n#include "platform/Event.h"\n' \
        >"$t/src/controls/RouteSelector.cpp"
    printf '#pragma once\n#include "bus/System.h"\n' >"$t/src/app/kit/FamilyAccess.h"
    printf '#pragma once\n#include "app/kit/FamilyAccess.h"\n#include "model/xover/TrellDevice.h"\n' \
        >"$t/src/app/kit/TrellFamily.h"
    printf '#pragma once\n#include "app/kit/TrellFamily.h"\n' >"$t/src/app/kit/TrellPorts.h"
    printf '#include "controls/RouteSelector.h"\n#include "app/kit/FamilyAccess.h"\n' \
        >"$t/src/app/MainFrame.cpp"
    printf '#include "app/MainFrame.h"\n#include "pages_xover/TrellPages.h"\n#include "pages_eq/EQPages.h"\n' \
        >"$t/src/app/main.cpp"
    printf '#include "model/xover/TrellDevice.h"\n#include "app/kit/TrellPorts.h"\n' >>"$t/src/app/main.cpp"
    printf '#include "app/kit/FormPage.h"\n#include "model/xover/TrellDevice.h"\n#include "app/kit/TrellPorts.h"\n' \
        >"$t/src/pages_xover/TrellPages.cpp"
    printf '#include "app/kit/FormPage.h"\n#include "model/eq/EQDevice.h"\n' >"$t/src/pages_eq/EQPages.cpp"
}

# expect_failure NAME FILE TEXT EXPECTED: appends TEXT to src/FILE of a clean tree; check-layers
# must exit 1 and print EXPECTED.
expect_failure() {
    local name="$1" file="$2" text="$3" expected="$4"
    local t="$work/$name"
    make_clean_tree "$t"
    mkdir -p "$(dirname "$t/src/$file")"
    printf '%b' "$text" >>"$t/src/$file"
    local status=0 output
    output="$("$checker" "$t" 2>&1)" || status=$?
    if [ "$status" -ne 1 ] || ! grep -qF -- "$expected" <<<"$output"; then
        echo "FAIL $name: expected exit 1 and \"$expected\", got exit $status:"
        echo "$output"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

make_clean_tree "$work/clean"
status=0
output="$("$checker" "$work/clean" 2>&1)" || status=$?
if [ "$status" -ne 0 ]; then
    echo "FAIL clean: expected exit 0, got $status:"
    echo "$output"
    failures=$((failures + 1))
else
    echo "ok   clean"
fi

qt="no Qt in the core"
expect_failure qt-in-platform platform/Event.h '#include <QString>\n' "src/platform/Event.h:4: $qt"
expect_failure qt-in-posix platform/posix/PosixIo.h '#include <qtconcurrentrun.h>\n' \
    "src/platform/posix/PosixIo.h:2: $qt"
expect_failure qt-in-bus bus/System.cpp '#include <QtCore/QObject>\n' "src/bus/System.cpp:4: $qt"
expect_failure qt-in-model model/DSP.h '#include <QVector>\n' "src/model/DSP.h:3: $qt"
expect_failure qt-in-family model/xover/TrellDevice.cpp '#include <QTimer>\n' \
    "src/model/xover/TrellDevice.cpp:3: $qt"
expect_failure platform-up platform/posix/PosixPort.cpp '#include "bus/System.h"\n' \
    "src/platform/posix/PosixPort.cpp:3: platform includes only platform"
expect_failure platform-qt-up platform/qt/MessageWindow.cpp '#include "bus/System.h"\n' \
    "src/platform/qt/MessageWindow.cpp:4: platform/qt includes only platform and Qt"
expect_failure bus-model bus/System.cpp '#include "model/DSP.h"\n' \
    "src/bus/System.cpp:4: the bus includes no model header"
expect_failure bus-family bus/System.cpp '#include "model/xover/TrellDevice.h"\n' \
    "src/bus/System.cpp:4: the bus includes no model header"
expect_failure model-family model/DSP.h '#include "model/xover/TrellDevice.h"\n' \
    "src/model/DSP.h:3: the shared model includes no family header"
expect_failure model-family-relative model/DSP.cpp '#include "xover/TrellDevice.h"\n' \
    "src/model/DSP.cpp:1: the shared model includes no family header"
expect_failure xover-eq model/xover/TrellDevice.cpp '#include "model/eq/EQDevice.h"\n' \
    "src/model/xover/TrellDevice.cpp:3: the model families never include each other"
expect_failure eq-xover model/eq/EQDevice.h '#include "../xover/TrellDevice.h"\n' \
    "src/model/eq/EQDevice.h:3: the model families never include each other"
expect_failure pages-xover-eq pages_xover/TrellPages.cpp '#include "pages_eq/EQPages.h"\n' \
    "src/pages_xover/TrellPages.cpp:4: the page folders never include each other"
expect_failure pages-eq-xover pages_eq/EQPages.cpp '#include "pages_xover/TrellPages.h"\n' \
    "src/pages_eq/EQPages.cpp:3: the page folders never include each other"
expect_failure controls-app controls/RouteSelector.cpp '#include "app/MainFrame.h"\n' \
    "src/controls/RouteSelector.cpp:4: controls include only platform and platform/qt"
expect_failure controls-pages controls/RouteSelector.cpp '#include "pages_xover/TrellPages.h"\n' \
    "src/controls/RouteSelector.cpp:4: controls include only platform and platform/qt"
expect_failure app-pages app/MainFrame.cpp '#include "pages_xover/TrellPages.h"\n' \
    "src/app/MainFrame.cpp:3: app includes no page header"
ports="the graph and the shell reach a family only through its ports"
expect_failure graph-family graph/CurveView.cpp '#include "model/xover/TrellDevice.h"\n' \
    "src/graph/CurveView.cpp:3: $ports: model/xover/TrellDevice.h"
expect_failure graph-family-relative graph/CurveView.cpp '#include "../model/eq/EQDevice.h"\n' \
    "src/graph/CurveView.cpp:3: $ports"
expect_failure app-family app/MainFrame.cpp '#include "model/eq/EQDevice.h"\n' \
    "src/app/MainFrame.cpp:3: $ports: model/eq/EQDevice.h"
expect_failure app-kit-family app/MainFrame.cpp '#include "app/kit/TrellFamily.h"\n' \
    "src/app/MainFrame.cpp:3: $ports: app/kit/TrellFamily.h"
expect_failure app-kit-family-through-kit app/MainFrame.cpp '#include "kit/TrellPorts.h"\n' \
    "src/app/MainFrame.cpp:3: $ports: kit/TrellPorts.h"
expect_failure graph-kit-family graph/CurveView.cpp '#include "app/kit/TrellPorts.h"\n' \
    "src/graph/CurveView.cpp:3: $ports: app/kit/TrellPorts.h"
expect_failure controls-model controls/RouteSelector.cpp '#include "model/DSP.h"\n' \
    "src/controls/RouteSelector.cpp:4: controls include only platform and platform/qt"
expect_failure graph-controls graph/CurveView.cpp '#include "controls/RouteSelector.h"\n' \
    "src/graph/CurveView.cpp:3: graph may not include controls"
expect_failure unknown-folder widgets/Knob.cpp '#include "platform/Event.h"\n' \
    "src/widgets/Knob.cpp:1: folder not in the layer table"
expect_failure ui-message-in-bus bus/WindowMessages.h \
    'inline constexpr std::uint32_t UWM_STRIP_MUTE = 0x6408;\n' \
    "src/bus/WindowMessages.h:4: UWM_STRIP_MUTE is posted by no core file"
expect_failure message-defined-twice controls/ControlMessages.h \
    'inline constexpr std::uint32_t UWM_LIVE_DATA = 0x1400;\n' \
    "src/controls/ControlMessages.h:4: UWM_LIVE_DATA is defined twice"
expect_failure message-value-shared controls/ControlMessages.h \
    'inline constexpr std::uint32_t UWM_STRIP_MUTE = 0x1400;\n' \
    "src/controls/ControlMessages.h:4: UWM_STRIP_MUTE has the value 0x1400 of UWM_LIVE_DATA"

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
