/*
 * Builds the resource's path from type and id, opens it through the Qt resource system and copies
 * its bytes out. A path that does not open gives nullopt; an empty resource gives an empty vector.
 */
#include "platform/qt/QtResourceStore.h"

#include <QFile>
#include <QString>

std::optional<std::vector<std::uint8_t>> QtResourceStore::Find(std::string_view type,
                                                               std::uint16_t id) const {
    const QString path =
        QStringLiteral(":/%1/%2")
            .arg(QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size())))
            .arg(id);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}
