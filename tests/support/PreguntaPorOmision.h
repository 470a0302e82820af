#pragma once
// A Yes/No question of the programs (TFrmPreguntaSN) answered `codigo`
// (6 Yes, 7 No) once it is seen that Enter would answer No: the "No"
// button is the default and holds the focus.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/ui/DialogScript.h"

namespace test {

inline ui::testing::ModalHandler PreguntaConNo(int codigo)
{
    return [codigo](QDialog& d) {
        auto* no = d.findChild<QPushButton*>(QStringLiteral("BtnNo"));
        EXPECT_TRUE(no && no->isDefault()) << d.objectName().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), no) << d.objectName().toStdString();
        return codigo;
    };
}

} // namespace test
