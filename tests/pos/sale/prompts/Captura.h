#pragma once
// Small helpers of the prompt tests: buttons by object name and the notices
// a script recorded.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/ui/DialogScript.h"

namespace prueba {

// Clicks the dialog's button of that object name (a test failure when missing).
inline void Pulsa(QDialog& d, const char* nombre)
{
    auto* b = d.findChild<QPushButton*>(QString::fromLatin1(nombre));
    ASSERT_NE(b, nullptr) << nombre;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Texts of the notices (MuestraAviso) the script saw, in order.
inline QStringList Avisos(const ui::testing::Script& script)
{
    QStringList r;
    for (const ui::testing::Record& rec : script.Records(ui::testing::Kind::Modal))
        if (rec.className == QLatin1String("TFrmAviso"))
            r << rec.text;
    return r;
}

// After a refusal: the dialog is still open with the focus on campo. It
// becomes the active window again, as the window system makes it when the
// notice closes (the scripted notice leaves no active window behind).
inline void SigueAbiertoEn(QDialog& d, QWidget* campo)
{
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), campo) << (d.focusWidget() ? d.focusWidget()->objectName().toStdString()
                                                          : std::string("(none)"));
    QApplication::setActiveWindow(&d);
}

} // namespace prueba
