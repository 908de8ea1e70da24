/*
 * Draws the routing diagram of the synoptic page and keeps its temperature labels current. A paint
 * goes in layers: the raised border, the routes, the figures on top of them, then the separator.
 * The form stores no route end points: the strips report theirs in global coordinates, which are
 * mapped into the form's own during the paint. The timer path is separate and rewrites the two
 * labels from a single device reading.
 */
#include <QLabel>
#include <QPainter>
#include <QTimerEvent>

#include "app/kit/TrellFamily.h"
#include "bus/System.h"
#include "controls/DotFigure.h"
#include "controls/PixelPaint.h"
#include "controls/SystemColors.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellSynopticLogic.h"
#include "pages_xover/Trell_SynopticForm.h"
#include "pages_xover/strips/TrellInputStrip.h"
#include "pages_xover/strips/TrellOutputStrip.h"
#include "platform/CorvanixError.h"

namespace {
constexpr int ROUTE_PEN = 2;
constexpr int SEPARATOR_Y = 367;
// Input i's figures: switch 3i, line 3i + 1, dot 3i + 2; then the AES sections of A/B
// (12-19) and of C/D (20-27).
constexpr std::size_t FIGURES_PER_INPUT = 3;
constexpr std::size_t FIRST_AES_FIGURE = 12;
constexpr std::size_t AES_FIGURES = 8;
}  // namespace

QPoint CTrell_SynopticForm::EndPointOf(int input) const {
    return mapFromGlobal(inputStrips_[static_cast<std::size_t>(input)]->GetEndPoint());
}

QPoint CTrell_SynopticForm::StartPointOf(int output) const {
    return mapFromGlobal(outputStrips_[static_cast<std::size_t>(output)]->GetStartPoint());
}

// The dot is the third figure of an input's group, so input 1 looks at 3 * 1 + 2 = 5. A figure of
// another type there gives the null point (0, 0).
QPoint CTrell_SynopticForm::DotOf(int input) const {
    const auto* dot = dynamic_cast<const CDotFigure*>(
        figures_[FIGURES_PER_INPUT * static_cast<std::size_t>(input) + 2].get());
    return dot ? dot->GetPoint() : QPoint();
}

void CTrell_SynopticForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = rect();
    const QColor dark = GetSystemColor(SystemColor::DarkShadow3D, palette());
    painter.fillRect(QRect(0, 0, client.width(), 1), Qt::white);
    painter.fillRect(QRect(0, 0, 1, client.height()), Qt::white);
    painter.fillRect(QRect(0, client.height() - 1, client.width(), 1), dark);
    painter.fillRect(QRect(client.width() - 1, 0, 1, client.height()), dark);

    // An input in the model gets one line from its dot to the end of its strip even when nothing
    // is routed. From that end, one more line in the same colour runs to the start of each output
    // routed to it.
    for (const Channel& input : SideChannels(Channel::Side::Input, channels_)) {
        if (!input.InModel()) continue;
        const int i = input.Index();
        const QColor pen = ToQColor(TrellChannelColor(input.Global()));
        const QPoint end = EndPointOf(i);
        DrawPixelLine(painter, DotOf(i), end, ROUTE_PEN, pen);
        for (const Channel& output : SideChannels(Channel::Side::Output, channels_)) {
            if (output.InModel() && Routes(routing_, i, output.Index()))
                DrawPixelLine(painter, end, StartPointOf(output.Index()), ROUTE_PEN, pen);
        }
    }

    for (std::size_t k = 0; k < figures_.size(); ++k) {
        // With two inputs, figures 0-5 and 12-19 are drawn; 6-11 and 20-27 belong to C and D and
        // are skipped.
        if (channels_.inputs == 2) {
            const bool upperPair = k < 2 * FIGURES_PER_INPUT;
            const bool upperAes = k >= FIRST_AES_FIGURE && k < FIRST_AES_FIGURE + AES_FIGURES;
            if (!upperPair && !upperAes) continue;
        }
        figures_[k]->Draw(painter);
    }

    painter.fillRect(QRect(0, SEPARATOR_Y, 824, 1), dark);
    painter.fillRect(QRect(0, SEPARATOR_Y + 1, 824, 1), Qt::white);
}

void CTrell_SynopticForm::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timerId_) {
        OnTimer();
        return;
    }
    CTrellClientForm::timerEvent(event);
}

void CTrell_SynopticForm::OnTimer() {
    if (!isVisible() || shownIndex_ == DEVICE_INDEX_NONE) return;
    CTrellDeviceState* state = TrellAccess(GetSystem()).State();
    if (state == nullptr) return;
    // The reading comes before either label is touched, so a throw leaves both as they were and
    // they cannot show different temperatures.
    try {
        const double celsius = state->GetTemperature();
        CelsiusLabel()->setText(CelsiusText(celsius));
        FahrenheitLabel()->setText(FahrenheitText(celsius));
    } catch (const CorvanixError&) {
        // Status polling is off: the last reading stays.
    }
}
