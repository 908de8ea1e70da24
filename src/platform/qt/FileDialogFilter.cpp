/*
 * Splits a '|'-separated list into description and pattern pairs and rebuilds each pair as one Qt
 * name filter.
 */
#include "platform/qt/FileDialogFilter.h"

#include <QRegularExpression>
#include <QString>

QStringList ToNameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(u'|');
    QStringList filters;
    // A last part without a partner is skipped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        if (description.isEmpty()) break;  // the closing "||"
        // "*.a;*.b" becomes "*.a *.b".
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        }
        static const QRegularExpression bracketed(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        description.remove(bracketed);
        // Both texts go into one arg call, so a "%2" inside a description is not taken for a place
        // marker.
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
    }
    return filters;
}
