#pragma once

namespace fenvara {

struct app_context;
class os_services;

// True when another copy of this program runs that started before this one: a process whose
// executable has our file name.
bool is_another_instance_running(const os_services& os);

// The fixed start: one copy of this name and one run per archive, the working database in place and
// open, the user table, the table mode, the login and the provisioning of the users' tables. Every
// failure ends the program (ask ctx.ui.program_ended()).
void start_application(app_context& ctx);

// The orderly end: the backup offer, the working database packed, the tray icon gone.
void exit_application(app_context& ctx);

} // namespace fenvara
