#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include "platform/qt/Latin1Validator.h"

// Typing is refused character by character; a paste is taken whole or not at all, so that
// nothing of it turns into '?' and the edit keeps what it held.
TEST(Latin1Validator, APasteWithTextLatin1CannotHoldIsRefusedWhole) {
    QLineEdit edit;
    Latin1Validator::Install(&edit);
    edit.show();
    edit.setText("ab");
    edit.end(false);
    struct Case {
        const char* utf8;
        const char* after;
    };
    for (const Case& c : {Case{"x\xE2\x82\xAC", "ab"},
                          Case{"\xC3\xBC\xC3\x9F\xC3\xBF", "ab\xC3\xBC\xC3\x9F\xC3\xBF"}}) {
        QToolTip::hideText();  // it goes after a short delay
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000));
        QApplication::clipboard()->setText(QString::fromUtf8(c.utf8));
        edit.paste();
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.after)) << c.utf8;
        EXPECT_EQ(QToolTip::isVisible() && QToolTip::text() == Latin1Validator::REFUSED,
                  edit.text() == "ab")
            << c.utf8;
    }
}
