#pragma once
// The offer chooser of the purchase suggestion: the offers of one article on
// one day with their suppliers, searched and sorted like a search dialog,
// the required quantity, and three ways out: "Seleccionar" (OK), "Esc Salir
// sin pedir" (cancel) and "&Terminar selección" (stops the suggestion).
#include <QDate>
#include <QString>
#include <memory>

#include "core/search/CvnFrmBusqueda.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace data {
class Query;
}

class TfrmSeleccionaOferta : public TFrmBusquedaBase {
    Q_OBJECT
public:
    // "&Terminar selección" closes with this result.
    static constexpr int kResultadoTerminar = 2;

    explicit TfrmSeleccionaOferta(QWidget* owner = nullptr);
    ~TfrmSeleccionaOferta() override;

    QTableView* GridDatos = nullptr;
    QLineEdit* edtCantidadRequerida = nullptr;
    QLabel* lblDescripcionArticulo = nullptr;
    QPushButton* btnTerminar = nullptr;
    std::unique_ptr<data::Query> qryConsulta;

    // --- call state ------------------------------------------------------------
    QDate FechaOferta;
    QString Articulo;
    QString UsaBascula;
    QString CantidadInicial;   // the quantity as first shown

    // Set-up, first load, scanner and focus.
    void FormShow();
    // Reloads the offers; the first load is limited to 200 rows.
    void BuscaDatos(bool primera);
    // The statement of a load (the search box's text as its condition).
    QString SentenciaOfertas(bool primera) const;
    void MarcaColumnaBusqueda() override;
    // The quantity typed is a number of 0 or more, whole unless the article
    // is weighed; otherwise the message and the first text back.
    bool ValidaCantidadRequerida(QString& mensaje);
    void RecibeScanner(const QByteArray& datos);

    void accept() override;
    void done(int resultado) override;

protected:
    bool BuscaConEnter() override;
    bool EventoControl(QObject* watched, QEvent* event) override;
};

extern TfrmSeleccionaOferta* frmSeleccionaOferta;   // the chooser while it exists

// The buyer picks an offer of the article for the day. True when one was
// selected: cantidad is the quantity typed and, when it is above 0,
// provedor and costo those of the offer (its offer price). Not selected:
// cancela tells whether the whole suggestion is to stop.
bool SeleccionaOferta(const QString& articulo, const QString& descripcion,
                      const QString& usaBascula, const QDate& fechaOferta, bool& cancela,
                      QString& provedor, double& cantidad, double& costo);
