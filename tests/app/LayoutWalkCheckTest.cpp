// The layout walk itself: each kind of fault in a small window of its own is found, and a
// window without one passes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "LayoutWalk.h"
#include "controls/Figure.h"

namespace {

// A horizontal line of one pixel, as the block diagrams draw their routes.
class RowFigure : public CFigure {
  public:
    RowFigure(int y, int x1, int x2) : y_(y), x1_(x1), x2_(x2) {}
    void Draw(QPainter& painter) const override {
        painter.fillRect(QRect(x1_, y_, x2_ - x1_, 1), Qt::red);
    }

  private:
    int y_, x1_, x2_;
};

// A page that draws its figures beneath its controls.
class FigurePage : public QWidget {
  public:
    std::vector<std::unique_ptr<CFigure>> figures;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (const auto& figure : figures) figure->Draw(painter);
    }
};

struct WalkCase {
    const char* name;
    std::function<void(QWidget&)> build;
    const char* found;  // a piece of the one fault expected; null for none
};

TEST(LayoutWalkCheck, FindsEachKindOfFaultAndPassesAWindowWithout) {
    const WalkCase cases[] = {
        {"clean window",
         [](QWidget& w) {
             (new QLabel("Name :", &w))->setGeometry(10, 10, 80, 16);
             (new QPushButton("OK", &w))->setGeometry(10, 40, 80, 24);
             auto* box = new QGroupBox("Box", &w);
             box->setGeometry(100, 5, 150, 100);
             (new QCheckBox("On", &w))->setGeometry(110, 30, 60, 20);  // enclosed whole
         },
         nullptr},
        {"label too narrow",
         [](QWidget& w) {
             (new QLabel("Confirm New Password :", &w))->setGeometry(10, 10, 40, 16);
         },
         "Confirm New Password"},
        {"label too low",
         [](QWidget& w) { (new QLabel("Status :", &w))->setGeometry(10, 10, 80, 5); }, "Status"},
        {"button caption too wide",
         [](QWidget& w) {
             (new QPushButton("Download firmware", &w))->setGeometry(10, 10, 40, 24);
         },
         "Download firmware"},
        {"combo entry too wide",
         [](QWidget& w) {
             auto* combo = new QComboBox(&w);
             combo->addItems({"SideChain", "Input Compressor"});
             combo->setGeometry(10, 10, 80, 22);
         },
         "Input Compressor"},
        {"controls overlap",
         [](QWidget& w) {
             (new QPushButton("Apply", &w))->setGeometry(40, 10, 60, 24);
             (new QLabel("meters", &w))->setGeometry(10, 14, 50, 16);
         },
         "overlap"},
        {"control cut by the window",
         [](QWidget& w) { (new QPushButton("Go", &w))->setGeometry(280, 10, 60, 24); }, "cut off"},
    };
    for (const WalkCase& c : cases) {
        QWidget window;
        window.setWindowTitle(c.name);
        window.resize(300, 200);
        c.build(window);
        LayoutWalk walk;
        walk.Walk(window);
        if (c.found == nullptr) {
            EXPECT_TRUE(walk.Faults().isEmpty())
                << c.name << ": " << walk.Faults().join("\n").toStdString();
        } else {
            ASSERT_EQ(walk.Faults().size(), 1)
                << c.name << ": " << walk.Faults().join("\n").toStdString();
            EXPECT_TRUE(walk.Faults()[0].contains(QLatin1String(c.found)))
                << c.name << ": " << walk.Faults()[0].toStdString();
        }
    }
}

TEST(LayoutWalkCheck, AControlOverAFigureIsFoundUnlessTheFigureJoinsIt) {
    FigurePage page;
    page.resize(200, 100);
    page.figures.push_back(std::make_unique<RowFigure>(50, 10, 190));
    auto* fader = new QWidget(&page);  // paints its face over the route
    fader->setAutoFillBackground(true);
    fader->setGeometry(80, 30, 30, 40);
    page.show();
    {
        LayoutWalk walk;
        walk.CheckFigures(page, page.figures, {});
        ASSERT_EQ(walk.Faults().size(), 1) << walk.Faults().join("\n").toStdString();
        EXPECT_TRUE(walk.Faults()[0].contains("figure 0"));
    }
    {
        // A block the route runs into is meant to sit on it.
        LayoutWalk walk;
        walk.CheckFigures(page, page.figures, {"QWidget"});
        EXPECT_TRUE(walk.Faults().isEmpty());
    }
    {
        // A control that leaves the route in view hides nothing.
        fader->setAutoFillBackground(false);
        LayoutWalk walk;
        walk.CheckFigures(page, page.figures, {});
        EXPECT_TRUE(walk.Faults().isEmpty()) << walk.Faults().join("\n").toStdString();
    }
}

}  // namespace
