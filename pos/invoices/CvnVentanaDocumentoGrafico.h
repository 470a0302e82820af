#pragma once
// The window of a graphic document run (invoice or quotation): the status
// of the run, "Reintentar" and "Salir", and what the last run produced.
#include <QDialog>

#include "platform/report/Report.h"

class QPlainTextEdit;
class QPushButton;

class TfrmDocumentoGrafico : public QDialog {
public:
    TfrmDocumentoGrafico(const QString& nombre, const QString& titulo, int ancho, QWidget* parent);

    QPlainTextEdit* memEstatus;
    QPushButton* BtnReintentar;
    QPushButton* btnSalir;
    bool Reintentar = false;
    bool CerroPorSalir = false;

    // The PDF written by the last run.
    QString ArchivoPDF;
    // The report as prepared by the last run (its pages).
    report::Document Documento;
};
