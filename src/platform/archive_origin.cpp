/*
 * Stores an archive_origin as a short text record: a fixed heading line, then the four values in
 * decimal, each ending in a line break. Writing fills a temporary part file and renames it over
 * the record; reading refuses a record that is oversized, shaped differently or not all numbers.
 */
#include "archive_origin.h"

#include "part_files.h"

#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <cstdio>

namespace fenvara {

namespace {

// A record that does not start with this exact line is refused.
const QByteArray heading = QByteArrayLiteral("fenvara archive origin 1");

} // namespace

bool write_archive_origin(const QString& record_path, const archive_origin& origin) {
    QTemporaryFile part(part_file_template(record_path));
    if (!part.open()) {
        return false;
    }
    const QByteArray text = heading + '\n' + QByteArray::number(origin.archive_size) + '\n' +
                            QByteArray::number(origin.archive_written) + '\n' +
                            QByteArray::number(origin.entry_size) + '\n' +
                            QByteArray::number(origin.entry_checksum) + '\n';
    if (part.write(text) != text.size() || !part.flush()) {
        return false;
    }
    part.close();
    // The rename puts the record in place in one step; on any earlier return the part file is
    // still removed with part.
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
                    QFile::encodeName(record_path).constData()) != 0) {
        return false;
    }
    // The part file is now the record, so it must no longer be removed.
    part.setAutoRemove(false);
    return true;
}

std::optional<archive_origin> read_archive_origin(const QString& record_path) {
    QFile record(record_path);
    // A record is a few dozen bytes; anything much larger is not one.
    constexpr qint64 longest = 256;
    if (!record.open(QIODevice::ReadOnly) || record.size() > longest) {
        return std::nullopt;
    }
    const QList<QByteArray> lines = record.readAll().split('\n');
    // Four values after the heading, and the line break after the last one.
    if (lines.size() != 6 || lines[0] != heading || !lines[5].isEmpty()) {
        return std::nullopt;
    }
    std::array<bool, 4> read{};
    archive_origin origin{lines[1].toLongLong(&read[0]), lines[2].toLongLong(&read[1]),
                          lines[3].toULongLong(&read[2]), lines[4].toUInt(&read[3])};
    if (!std::ranges::all_of(read, [](bool value) { return value; })) {
        return std::nullopt;
    }
    return origin;
}

} // namespace fenvara
