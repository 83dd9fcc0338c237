#pragma once

// The controls of an open window, found by their names, and worked as a person works them.

#include "support/typing.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace fenvara::testing {

class window_form {
public:
    explicit window_form(QDialog& window) : window(window) {}

    template <typename Control> Control* find(const char* name) const {
        auto* control = window.findChild<Control*>(QString::fromUtf8(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Select all, delete, then type.
    static void retype(QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        type_text(box, text);
    }
    static void retype(QComboBox* combo, const QString& text) { retype(combo->lineEdit(), text); }

    QDialog& window;
};

} // namespace fenvara::testing
