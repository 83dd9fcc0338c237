/*
 * Gives the program's part files their names and clears them away again. The template and the stem
 * build names that is_part_file_name accepts. remove_part_files uses that same pattern, through
 * database_of_companion, to find the part files in a folder and their SQLite companions.
 */
#include "part_files.h"

#include "database_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace fenvara {

namespace {

const QString marker = QStringLiteral(".fvpart");

QString hidden_name_beside(const QString& target) {
    const QFileInfo info(target);
    // For "/data/x.fv" this gives "/data/.x.fv.fvpart": the leading dot hides the file, and the
    // pattern requires it.
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + marker;
}

} // namespace

QString part_file_template(const QString& target) {
    return hidden_name_beside(target) + QStringLiteral("-XXXXXX");
}

QString part_file_stem(const QString& text, const QString& fallback) {
    constexpr qsizetype longest = 64;
    QString stem;
    for (const QChar c : text) {
        // The limit counts characters kept, not read, so refused characters never shorten the
        // stem.
        if (stem.size() == longest) {
            break;
        }
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            c == u'-' || c == u'_' || c == u'.') {
            stem += c;
        }
    }
    return stem.isEmpty() ? fallback : stem;
}

bool is_part_file_name(const QString& file_name) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\..+\\.fvpart-[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?$"));
    return pattern.match(file_name).hasMatch();
}

void remove_part_files(const QString& folder) {
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // The companions first, also those whose part file is gone already: a journal must not
    // outlive its database.
    for (const QString& name : names) {
        // A name that is no companion gives "", which never matches the pattern, so only
        // companions of part files are taken here.
        if (is_part_file_name(database_of_companion(name))) {
            QFile::remove(dir.filePath(name));
        }
    }
    for (const QString& name : names) {
        if (is_part_file_name(name)) {
            remove_database_file(dir.filePath(name));
        }
    }
}

} // namespace fenvara
