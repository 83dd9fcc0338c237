#include "app/main_window.h"
#include "app/startup.h"
#include "core/app_context.h"
#include "platform/os_services.h"
#include "platform/prompts.h"
#include "platform/settings.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fenvara"));
    // The tray and the program's own exit decide when the program ends, not the last window.
    QApplication::setQuitOnLastWindowClosed(false);

    // The standard buttons of message boxes in Chinese.
    QTranslator qt_texts;
    if (qt_texts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qt_texts);
    }

    const QString run_folder = QApplication::applicationDirPath();
    fenvara::system_os_services os;
    fenvara::qt_prompts ui;
    fenvara::app_context ctx(run_folder, fenvara::load_settings(run_folder), os, ui);
    fenvara::main_window window(ctx);

    fenvara::start_application(ctx);
    if (ui.program_ended()) {
        return ui.exit_code();
    }
    window.show();
    const int code = QApplication::exec();
    return ui.program_ended() ? ui.exit_code() : code;
}
