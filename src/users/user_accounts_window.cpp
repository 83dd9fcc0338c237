/*
 * Gives the administrator a dialog to list, add, rename and delete login accounts in 用户表. The list
 * shows each row's name beside a fixed mask and keeps the row's 编号 in the item's UserRole data.
 * Picking an item reloads the name by that id into the name box and records it in
 * m_ctx.selected_user_name, which modify and delete test against the administrator's name. Add,
 * modify and delete each validate the two boxes, write through m_ctx.数据库连接1 and refill the list.
 * All reads go through the shared m_ctx.记录集1, which each method opens and closes itself.
 */
#include "user_accounts_window.h"

#include "core/app_context.h"
#include "core/form_controls.h"
#include "core/login_state.h"
#include "core/refusal.h"
#include "core/spaces.h"
#include "core/user_names.h"
#include "users/stored_password.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace fenvara {

namespace {

// The column holds a hash, which says nothing a person could read; every row shows this.
const QString password_mask = QStringLiteral("******");
constexpr int user_name_width = 10;

} // namespace

user_accounts_window::user_accounts_window(app_context& ctx) : QDialog(nullptr), m_ctx(ctx) {
    setObjectName(QStringLiteral("user_accounts_window"));
    setWindowTitle(QStringLiteral("用户设置"));
    setAccessibleName(windowTitle());
    setModal(true);
    setFixedSize(400, 246);
    build_controls();
    connect_handlers();
    // Handlers are connected before init, yet none fires while it fills the list, because
    // fill_user_list blocks the list's signals.
    init_user_accounts_window();
}

void user_accounts_window::build_controls() {
    超级列表框_用户设置 = add_control<QTreeWidget>(this, QStringLiteral("超级列表框_用户设置"),
                                                   QRect(12, 12, 194, 222));
    超级列表框_用户设置->setAccessibleName(QStringLiteral("用户"));
    // A flat, single-selection list that can't be edited in place: names change only through the
    // boxes and modify_user.
    超级列表框_用户设置->setRootIsDecorated(false);
    超级列表框_用户设置->setItemsExpandable(false);
    超级列表框_用户设置->setSelectionMode(QAbstractItemView::SingleSelection);
    超级列表框_用户设置->setEditTriggers(QAbstractItemView::NoEditTriggers);

    编辑框_用户名 = add_labelled(
        this, QStringLiteral("用户名："), QRect(222, 24, 60, 24),
        add_control<QLineEdit>(this, QStringLiteral("编辑框_用户名"), QRect(282, 24, 106, 24)));
    编辑框_用户名->setMaxLength(user_name_width);
    编辑框_密码 = add_labelled(
        this, QStringLiteral("密码："), QRect(222, 60, 60, 24),
        add_control<QLineEdit>(this, QStringLiteral("编辑框_密码"), QRect(282, 60, 106, 24)));
    编辑框_密码->setMaxLength(password_width);
    mask_with_asterisks(编辑框_密码);

    按钮_添加用户 = add_button(this, QStringLiteral("按钮_添加用户"), QStringLiteral("添加用户"),
                               QRect(222, 104, 80, 28));
    按钮_修改用户 = add_button(this, QStringLiteral("按钮_修改用户"), QStringLiteral("修改用户"),
                               QRect(308, 104, 80, 28));
    按钮_删除用户 = add_button(this, QStringLiteral("按钮_删除用户"), QStringLiteral("删除用户"),
                               QRect(222, 142, 80, 28));
    按钮_返回 = add_button(this, QStringLiteral("按钮_返回"), QStringLiteral("返回"),
                           QRect(308, 142, 80, 28));
    for (QPushButton* button : {按钮_添加用户, 按钮_修改用户, 按钮_删除用户, 按钮_返回}) {
        button->setAccessibleName(button->text());
    }
    setTabOrder(编辑框_用户名, 编辑框_密码);
}

void user_accounts_window::connect_handlers() {
    connect(超级列表框_用户设置, &QTreeWidget::currentItemChanged, this,
            [this] { load_selected_user(); });
    connect(按钮_添加用户, &QPushButton::clicked, this, [this] { add_user(); });
    connect(按钮_修改用户, &QPushButton::clicked, this, [this] { modify_user(); });
    connect(按钮_删除用户, &QPushButton::clicked, this, [this] { delete_user(); });
    connect(按钮_返回, &QPushButton::clicked, this, [this] { close_user_accounts_window(); });
    编辑框_用户名->installEventFilter(this);
    编辑框_密码->installEventFilter(this);
}

bool user_accounts_window::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the password box adds a user, never modifies one; Enter in the name box only moves
    // on to the password box.
    if (is_enter_key(event)) {
        if (watched == 编辑框_密码) {
            add_user_on_enter();
            return true;
        }
        if (watched == 编辑框_用户名) {
            focus_accounts_password();
            return true;
        }
    }
    // A double-click empties the box; the event is then passed on to QDialog::eventFilter rather
    // than consumed here.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == 编辑框_用户名) {
            clear_accounts_user_name();
        } else if (watched == 编辑框_密码) {
            clear_accounts_password();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void user_accounts_window::init_user_accounts_window() {
    超级列表框_用户设置->setColumnCount(2);
    const QStringList captions{QStringLiteral("用户名"), QStringLiteral("密码")};
    超级列表框_用户设置->setHeaderLabels(captions);
    QTreeWidgetItem* header = 超级列表框_用户设置->headerItem();
    // The header captions are also set as accessible text, so screen readers announce each column.
    for (int column = 0; column < captions.size(); ++column) {
        header->setData(column, Qt::AccessibleTextRole, captions[column]);
    }
    // Fixed widths of 90 and 80 pixels, with no stretching of the last column.
    超级列表框_用户设置->header()->setStretchLastSection(false);
    超级列表框_用户设置->setColumnWidth(0, 90);
    超级列表框_用户设置->setColumnWidth(1, 80);
    fill_user_list();
}

void user_accounts_window::fill_user_list() {
    // Emptying the list is no pick of a user.
    const QSignalBlocker quiet(超级列表框_用户设置);
    超级列表框_用户设置->clear();
    record_set& rows = m_ctx.记录集1;
    rows.open(QStringLiteral("select * from [用户表] order by [用户名]"));
    const int count = rows.record_count();
    for (int i = 0; i < count; ++i) {
        auto* item = new QTreeWidgetItem(超级列表框_用户设置);
        item->setText(0, rows.read_text(QStringLiteral("用户名")));
        // The row's 编号 rides in column 0's UserRole data; current_user_id reads it back from
        // there.
        item->setData(0, Qt::UserRole, rows.read_int(QStringLiteral("编号")));
        item->setText(1, password_mask);
        rows.move_next();
    }
    rows.close();
    // No item is current after a refill, so modify and delete ask for a selection until the
    // administrator picks one again.
    超级列表框_用户设置->setCurrentItem(nullptr);
    超级列表框_用户设置->clearSelection();
}

qint64 user_accounts_window::current_user_id() const {
    const QTreeWidgetItem* item = 超级列表框_用户设置->currentItem();
    // 0 stands for no selection; load_selected_user, modify_user and delete_user all stop on it.
    return item == nullptr ? 0 : item->data(0, Qt::UserRole).toLongLong();
}

void user_accounts_window::load_selected_user() {
    const qint64 id = current_user_id();
    if (id == 0) {
        return;
    }
    record_set& rows = m_ctx.记录集1;
    // The name is read again from the table by id rather than taken from the item text. If the
    // query fails or the row is gone, the boxes and selected_user_name keep what they held.
    if (!rows.open(QStringLiteral("select [用户名] from [用户表] where [编号]=?"), {id})) {
        return;
    }
    if (rows.record_count() > 0) {
        const QString name = rows.read_text(QStringLiteral("用户名"));
        m_ctx.selected_user_name = name;
        编辑框_用户名->setText(name);
        // The stored hash is no password: a change always needs one typed anew.
        编辑框_密码->clear();
    }
    rows.close();
}

// Yields nullopt when the table can't be read; otherwise it tells whether any row other than
// own_id has the same identity, stopping at the first clash. add_user passes 0, so every row
// counts. modify_user passes the row's own id, so renaming row 5 to its current name skips row 5
// and finds nothing.
std::optional<bool> user_accounts_window::name_taken(const QString& name, qint64 own_id) {
    record_set& rows = m_ctx.记录集1;
    if (!rows.open(QStringLiteral("select [编号],[用户名] from [用户表]"))) {
        return std::nullopt;
    }
    // Every check that follows a login reads the name without its spaces, so two names that are
    // equal without them would be one person to the program; nor may two names look alike, nor
    // differ only in letter case, which would open one set of tables.
    const QString wanted = user_name_identity(name);
    bool taken = false;
    const int count = rows.record_count();
    for (int i = 0; i < count && !taken; ++i) {
        taken = rows.read_int(QStringLiteral("编号")) != own_id &&
                user_name_identity(rows.read_text(QStringLiteral("用户名"))) == wanted;
        rows.move_next();
    }
    rows.close();
    return taken;
}

// The rules depend on the tables mode of the current login; a refusal names the fault and returns
// focus to the name box.
bool user_accounts_window::name_allowed() {
    const std::optional<user_name_fault> fault =
        user_name_fault_of(编辑框_用户名->text(), m_ctx.login.tables_mode);
    if (!fault) {
        return true;
    }
    refuse(m_ctx.ui, user_name_refusal(*fault), 编辑框_用户名);
    return false;
}

bool user_accounts_window::boxes_filled() {
    const bool has_name = !remove_invisible_characters(编辑框_用户名->text()).isEmpty();
    const bool has_password = !remove_invisible_characters(编辑框_密码->text()).isEmpty();
    // Both empty gives one message; otherwise the password is checked before the name, and text of
    // blanks only counts as empty.
    if (!has_name && !has_password) {
        refuse(m_ctx.ui, QStringLiteral("用户名和密码不能为空"), 编辑框_用户名);
        return false;
    }
    if (!has_password) {
        refuse(m_ctx.ui, QStringLiteral("请输入密码！"), 编辑框_密码);
        return false;
    }
    if (!has_name) {
        refuse(m_ctx.ui, QStringLiteral("请输入用户名！"), 编辑框_用户名);
        return false;
    }
    return true;
}

void user_accounts_window::add_user() {
    // The uniqueness lookup runs first, so a database that can't be read is reported before any
    // check of the typed text.
    const std::optional<bool> taken = name_taken(编辑框_用户名->text(), 0);
    if (!taken) {
        m_ctx.ui.message_box(QStringLiteral("数据库打开失败！"));
        return;
    }
    if (!boxes_filled() || !name_allowed()) {
        return;
    }
    if (*taken) {
        m_ctx.ui.message_box(QStringLiteral("数据库内已包含你要添加的用户名！"));
        return;
    }
    const QString hash = stored_password_hash(编辑框_密码->text(), m_ctx.password_hash_cost);
    // The name is stored in the form stored_user_name gives it, while clashes were found by
    // user_name_identity. An empty hash, from an over-long cleaned password or a failed hash, gets
    // the same message as a failed insert.
    if (hash.isEmpty() || !m_ctx.数据库连接1.execute(
                              QStringLiteral("insert into [用户表] ([用户名],[密码]) values (?,?)"),
                              {stored_user_name(编辑框_用户名->text()), hash})) {
        m_ctx.ui.message_box(QStringLiteral("用户添加失败！"));
        return;
    }
    m_ctx.ui.message_box(QStringLiteral("用户添加成功！"));
    fill_user_list();
}

void user_accounts_window::add_user_on_enter() {
    add_user();
}

void user_accounts_window::focus_accounts_password() {
    编辑框_密码->setFocus();
}

void user_accounts_window::modify_user() {
    if (!boxes_filled()) {
        return;
    }
    // The administrator test uses the name recorded when the row was picked, not the text now in
    // the name box.
    if (m_ctx.selected_user_name == administrator_name) {
        m_ctx.ui.message_box(QStringLiteral("【系统管理员】是系统用户不能修改！"));
        return;
    }
    const qint64 id = current_user_id();
    if (id == 0) {
        m_ctx.ui.message_box(QStringLiteral("请选择要修改的用户！"));
        return;
    }
    if (!name_allowed()) {
        return;
    }
    const std::optional<bool> taken = name_taken(编辑框_用户名->text(), id);
    if (!taken) {
        m_ctx.ui.message_box(QStringLiteral("数据库打开失败！"));
        return;
    }
    if (*taken) {
        m_ctx.ui.message_box(QStringLiteral("数据库内已包含你要添加的用户名！"));
        return;
    }
    if (m_ctx.ui.message_box(QStringLiteral("你已选择修改一个用户信息！修改了用户信息可能导\r\n\r\n"
                                            "致数据库记录不能正确读取，是否真的修改？？？"),
                             box_style::yes_no_question) != box_answer::yes) {
        return;
    }
    // The password box was emptied when the row was picked, and boxes_filled demands a new one. So
    // every modify rewrites the hash with the typed password along with the name.
    const QString hash = stored_password_hash(编辑框_密码->text(), m_ctx.password_hash_cost);
    connection& db = m_ctx.数据库连接1;
    // A changes() of 0 means no row has this id any longer, and it is reported as a failure.
    if (hash.isEmpty() ||
        !db.execute(QStringLiteral("update [用户表] set [用户名]=?,[密码]=? where [编号]=?"),
                    {stored_user_name(编辑框_用户名->text()), hash, id}) ||
        db.changes() == 0) {
        m_ctx.ui.message_box(QStringLiteral("修改失败！"));
        return;
    }
    m_ctx.ui.message_box(QStringLiteral("修改成功！"));
    fill_user_list();
}

void user_accounts_window::delete_user() {
    const qint64 id = current_user_id();
    if (id == 0) {
        m_ctx.ui.message_box(QStringLiteral("请选择要删除的用户！"));
        return;
    }
    // Same administrator test as in modify_user, on the name recorded at selection.
    if (m_ctx.selected_user_name == administrator_name) {
        m_ctx.ui.message_box(QStringLiteral("【系统管理员】是系统用户不能删除！"));
        return;
    }
    // Only an explicit yes goes on; any other answer leaves the row.
    if (m_ctx.ui.message_box(QStringLiteral("你已选择了一个用户，是否真的要删除？？？"),
                             box_style::yes_no_question) != box_answer::yes) {
        return;
    }
    connection& db = m_ctx.数据库连接1;
    // Removes the row by id; a changes() of 0 means no row had it.
    if (!db.execute(QStringLiteral("delete from [用户表] where [编号]=?"), {id}) ||
        db.changes() == 0) {
        m_ctx.ui.message_box(QStringLiteral("删除失败！"));
        return;
    }
    m_ctx.ui.message_box(QStringLiteral("删除成功！"));
    fill_user_list();
}

void user_accounts_window::clear_accounts_user_name() {
    编辑框_用户名->clear();
}

void user_accounts_window::clear_accounts_password() {
    编辑框_密码->clear();
}

void user_accounts_window::close_user_accounts_window() {
    accept();
}

// Non-administrators get a message, and no window is built.
void open_user_accounts_window(app_context& ctx) {
    if (!is_administrator(ctx.login)) {
        ctx.ui.message_box(
            QStringLiteral("对不起，你没有这个权限！请联系【系统管理员】修改用户表！"));
        return;
    }
    user_accounts_window window(ctx);
    ctx.ui.run_modal(window);
}

} // namespace fenvara
