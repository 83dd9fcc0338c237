#pragma once

#include "core/login_state.h"
#include "platform/connection.h"
#include "platform/os_services.h"
#include "platform/password_hash.h"
#include "platform/prompts.h"
#include "platform/record_set.h"
#include "platform/run_lock.h"
#include "platform/settings.h"

#include <QString>

namespace fenvara {

class entry_window_link;
class ledger_grid;
class main_frame;

// Everything the program keeps for its whole run, owned by main() and handed to every window by
// reference. There is no other program-wide mutable state, so a test can build a whole program in
// a temporary run folder and throw it away.
struct app_context {
    app_context(QString run_folder_path, settings program_settings, os_services& os_layer,
                prompts& prompt_layer)
        : run_folder(std::move(run_folder_path)), config(std::move(program_settings)), os(os_layer),
          ui(prompt_layer) {}

    const QString run_folder;
    const settings config;
    os_services& os;
    prompts& ui;

    // Held from the start to the end of the run, so that no second run works on the same archive
    // (declared first among what the run opens, so that it is let go last).
    run_lock archive_lock;

    // The shared pair: every statement and every query of the windows.
    connection 数据库连接1;
    record_set 记录集1;
    // Provisioning's walk over the users; the unpacked backup during a restore.
    connection 数据库连接2;
    record_set 记录集2;
    // The restore's walk over the users of the working database.
    connection 数据库连接_目标表;
    record_set 记录集_目标表;

    login_state login;
    // The work that every new password hash costs; only tests lower it.
    hash_cost password_hash_cost = hash_cost::interactive;
    // The initial folder of the file dialog 通用对话框1.
    QString file_dialog_folder;
    // The working database as start-up found and opened it: the one file that provisioning opens
    // again and the pack writes into the archive and deletes, whatever other spellings exist.
    QString working_database_path;
    // The name of the account last picked in the user accounts window. It outlives the window for
    // the whole run: modify and delete refuse while it names the administrator.
    QString selected_user_name;

    main_frame* frame = nullptr;
    ledger_grid* grid = nullptr;
    entry_window_link* entry_window = nullptr;
};

} // namespace fenvara
