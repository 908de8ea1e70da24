#include "platform/qt/CompactItemStyle.h"

#include <QAbstractItemView>
#include <QProxyStyle>

namespace {
// The item margin is this metric plus one pixel.
class CompactItemStyle : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_FocusFrameHMargin) return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};
}  // namespace

void UseCompactItemMargins(QAbstractItemView& view) {
    auto* style = new CompactItemStyle;
    style->setParent(&view);  // goes with the view
    view.setStyle(style);
}
