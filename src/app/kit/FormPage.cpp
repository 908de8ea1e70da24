#include "app/kit/FormPage.h"

#include <QList>

void SendInitialUpdate(QWidget& root) {
    // A copy: a page may create children during its update.
    const QList<QObject*> children = root.children();
    for (QObject* child : children) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow()) continue;
        if (auto* page = dynamic_cast<FormPage*>(widget)) page->OnInitialUpdate();
        SendInitialUpdate(*widget);
    }
}
