#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <chrono>
#include <functional>

#include "support/TestDeadline.h"

// Acts on the next modal dialog of type D once it is up, from inside its exec(). Should no
// such dialog come within the deadline, the test fails and whatever modal dialog is up is
// ended, so that the test cannot hang.
template <class D>
void WhenModal(std::function<void(D&)> act) {
    auto* timer = new QTimer(qApp);
    const auto started = std::chrono::steady_clock::now();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, started] {
        if (auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
            dialog != nullptr && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
            return;
        }
        if (std::chrono::steady_clock::now() - started > TEST_DEADLINE) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the dialog did not come up";
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->done(QDialog::Rejected);
        }
    });
    timer->start(5);
}
