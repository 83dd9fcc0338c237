#include "settings.h"

#include <QDir>
#include <QSettings>

namespace fenvara {

QString settings_file_path(const QString& run_folder) {
    return QDir(run_folder).filePath(QStringLiteral("Fenvara.ini"));
}

settings load_settings(const QString& run_folder) {
    const QSettings file(settings_file_path(run_folder), QSettings::IniFormat);
    settings result;
    result.database_password =
        file.value(QStringLiteral("database/password"), result.database_password).toString();
    result.default_admin_password =
        file.value(QStringLiteral("login/default_admin_password"), result.default_admin_password)
            .toString();
    const QString mode = file.value(QStringLiteral("tables/mode")).toString().trimmed();
    result.mode = mode.compare(QStringLiteral("per-user"), Qt::CaseInsensitive) == 0
                      ? table_mode::per_user
                      : table_mode::shared;
    return result;
}

} // namespace fenvara
