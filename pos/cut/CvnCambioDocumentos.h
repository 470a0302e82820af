#pragma once
// The document-for-cash dialog ("Cambio Documentos por Efectivo"): documents
// of the exchangeable tenders handed in for cash; it checks the cash in the
// till and posts the exchange ("CDO") itself, writing
// DataVenta.TotalCambioDocumentos.

#include "pos/cut/CvnMovimientoCaja.h"

class TFrmCambioDocumentos : public TFrmMovimientoCaja {
    Q_OBJECT
public:
    explicit TFrmCambioDocumentos(QWidget* owner = nullptr);

    // Shows the dialog modally; kResultadoModalOk (1) when it posted.
    int ShowModal();

    // F3: right 15 of the sale's cashier, the row, the checks, the posting.
    void MnuTerminaClick() override;
    // The total above 0, the document number of every row with an amount,
    // and enough cash in the cashier's open cut. A failure is shown.
    bool ValidaCambio();

    static constexpr int kColNumero = 3;

protected:
    void AlMostrar() override;
    void DespuesDeValidar(data::DataSet& fp) override;
    int ColumnaTrasEnter(data::DataSet& fp) override;
};
