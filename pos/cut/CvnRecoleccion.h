#pragma once
// The cash-pickup dialog ("Recolección parcial"): the tenders taken out of
// the drawer, each limited to what the cashier's open cut took in it less
// the earlier pickups unless function 36 authorises the excess; it posts the
// pickup ("REC") itself and writes DataVenta.TotalRecoleccion and the rows of
// DataEntregas.
#include <QDateTime>

#include "pos/cut/CvnMovimientoCaja.h"

class TFrmRecoleccion : public TFrmMovimientoCaja {
    Q_OBJECT
public:
    explicit TFrmRecoleccion(QWidget* owner = nullptr);

    QPushButton* BtnDesglosa = nullptr;   // "F6 &Desglosa "
    QAction* MnuDesglosa = nullptr;       // "Desglose entregas"

    // Shows the dialog modally; kResultadoModalOk (1) when it posted.
    int ShowModal();

    // F3: the row, the limit check, the audit row of function 34, the posting.
    void MnuTerminaClick() override;
    // F6: the denomination breakdown of the current tender.
    void MnuDesglosaClick();
    // Every tender with an amount above 0 against what the cut holds of it;
    // an excess is audited (function 37) and needs function 36.
    bool ValidaRecoleccion();

    int Intento = 1;   // attempts above the limit, for the life of the dialog

protected:
    void AlMostrar() override;
    void DespuesDeValidar(data::DataSet& fp) override;
    bool EnterAvanza() const override { return true; }
    // Amounts typed (a cell still being typed too) are lost by leaving:
    // the cashier is asked first.
    bool DejaSinRegistrar() override;

private:
    QString usuario_;
};

// Sums of a cut's cortes_detalle rows of one tender (all tenders when empty)
// in the tender's own currency: the pickups ('REC') and everything else.
// Errors are shown; the sum read so far is given.
double SumaRecoleccionesCorte(const QString& cajero, int folio, const QString& sigla,
                              const QDateTime& fechaHoraCorte);
double SumaMovimientosCorte(const QString& cajero, int folio, const QString& sigla,
                            const QDateTime& fechaHoraCorte);
