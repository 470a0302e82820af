#pragma once
// Numbers shown with the display masks of the system ("#,##0.00",
// "$#,##0.00", "000.00", "#,##0.00%", "0.00;(0.00);cero").
#include <QString>

QString FormateaNumero(const QString& mascara, double valor);
