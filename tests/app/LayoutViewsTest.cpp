// The layouts' views: the client window asks for a family's response graph and guest view
// and gets what the family registered, made for the parent it gives, or nothing.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <stdexcept>

#include "app/kit/LayoutViews.h"
#include "bus/BusConstants.h"

namespace {

TEST(LayoutViews, GuestViewIsMadeForTheParentGivenAndNoneWithoutARegistration) {
    LayoutViewRegistry layouts;
    int references = 0;
    layouts.RegisterGuestView(DEVICE_CLASS_EQ, [&](CSystem*, QWidget* parent) {
        return GuestView{new QWidget(parent), {}, [&] { ++references; }};
    });
    QWidget parent;
    const GuestView view = layouts.CreateGuestView(DEVICE_CLASS_EQ, nullptr, &parent);
    ASSERT_NE(view.widget, nullptr);
    EXPECT_EQ(view.widget->parentWidget(), &parent);
    view.loadReference();
    EXPECT_EQ(references, 1);

    const GuestView none = layouts.CreateGuestView(DEVICE_CLASS_XO, nullptr, &parent);
    EXPECT_EQ(none.widget, nullptr);
    EXPECT_FALSE(none.start);
    EXPECT_EQ(layouts.CreateGraph(DEVICE_CLASS_EQ, &parent), nullptr);
}

TEST(LayoutViews, ASecondRegistrationForAFamilyIsRefused) {
    LayoutViewRegistry layouts;
    layouts.RegisterGraph(DEVICE_CLASS_XO, [](QWidget*) { return nullptr; });
    EXPECT_THROW(layouts.RegisterGraph(DEVICE_CLASS_XO, [](QWidget*) { return nullptr; }),
                 std::logic_error);
    layouts.RegisterGraph(DEVICE_CLASS_EQ, [](QWidget*) { return nullptr; });  // another family
    layouts.RegisterGuestView(DEVICE_CLASS_EQ, [](CSystem*, QWidget*) { return GuestView{}; });
    EXPECT_THROW(
        layouts.RegisterGuestView(DEVICE_CLASS_EQ, [](CSystem*, QWidget*) { return GuestView{}; }),
        std::logic_error);
}

}  // namespace
