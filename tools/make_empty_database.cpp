// Makes the empty database archive that comes with the program: an encrypted database with no
// tables, keyed with the default database password. An archive that exists is left alone.

#include "platform/connection.h"
#include "platform/settings.h"
#include "platform/zip_archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: make_empty_database <archive path>\n";
        return 2;
    }
    const QString archive = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    if (QFileInfo::exists(archive)) {
        return 0;
    }
    QTemporaryDir work;
    const QString database = QDir(work.path()).filePath(QStringLiteral("Tolvik.mdb"));
    if (!work.isValid() ||
        !fenvara::connection::create_empty(database, fenvara::settings::default_password) ||
        !QDir().mkpath(QFileInfo(archive).absolutePath()) ||
        fenvara::pack_file(database, archive) != 1) {
        err << "could not make " << archive << "\n";
        return 1;
    }
    return 0;
}
