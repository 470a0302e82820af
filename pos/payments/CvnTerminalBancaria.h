#pragma once
// The bank-terminal exchange: a request line in TERMINAL.OUT with the flag
// TERMINAL.FLG, the outside client's reply in TERMINAL.IN. The payment
// dialog runs it for the tender row it is on; the sale window runs it for
// the voucher reprints of a reprinted operation, with nothing on screen.
#include <QChar>
#include <QList>
#include <QString>
#include <functional>

// Where an exchange shows its progress while it waits: the payment dialog's
// status bar and controls, and the cashier's Pause that stops the waits.
class TVistaTerminal {
public:
    virtual ~TVistaTerminal() = default;
    // The lasting status text.
    virtual void FijaEstatus(const QString& texto) = 0;
    // A passing text over the status (empty: the passing text goes).
    virtual void MuestraEstatus(const QString& texto) = 0;
    // The status shown in yellow while the exchange runs.
    virtual void ResaltaEstatus(bool resalta) = 0;
    virtual void DeshabilitaControles() = 0;
    virtual void RestauraControles() = 0;
    // Set by the cashier's Pause; the exchange clears it after each wait.
    virtual bool& Abortar() = 0;
};

// The kinds of exchange the terminal takes, in one table: the kind's
// letter, the form its request names (dcs_form) and the start of what the
// status bar says while the till waits.
struct TTipoTerminal {
    QChar tipo;
    QString forma;
    QString estatus;
};
const QList<TTipoTerminal>& TiposTerminal();

// One exchange for the current tender row of DMVenta->DataFormasPago.
// tipo: 'V' sale, 'D' return, 'C' cancel, 'R' reprint of the voucher. An
// approval is written into the row. True when mensaje is empty afterwards.
bool TransaccionTerminal(QChar tipo, bool& aprobado, QString& mensaje, double importe,
                         TVistaTerminal* vista = nullptr);

// The terminal is a peer: a test may put its double here. Reset with
// ServiciosTerminalBancaria = {}.
struct TServiciosTerminalBancaria {
    std::function<bool(QChar, bool&, QString&, double)> TransaccionTerminal;
};
extern TServiciosTerminalBancaria ServiciosTerminalBancaria;

// --- pieces of the exchange (pure, tested alone) ----------------------------------------
// Takes the field out of the reply text (name, "=", value, "|" removed).
void ExtraeValorRespuesta(const QString& campo, QString& texto, QString& valor);
// The reply holds its whole answer: the field dcs_reply closed by its "|"
// and, when it is OK, trn_internal_respcode closed too, with nothing after
// the last "|".
bool RespuestaTerminalCompleta(const QString& texto);
// The tracking number a reply leads with (its first 8 characters, as the
// tender row keeps it); empty when it carries none.
QString SeguimientoDeRespuesta(const QString& texto);
// The request line (without CR LF) of one exchange.
QString LineaSolicitudTerminal(QChar tipo, double importe, const QString& seguimiento,
                               const QString& autorizacion, const QString& meses);
// The voucher text of the terminal's printed document for a printer of `ancho` columns.
QString ArmaVoucherBancario(const QString& documento, int ancho);
QString TarjetaDeDocumento(const QString& documento);
// The deferral choice; true when one was chosen (meses then holds it).
bool PidePagosDiferidos(const QString& descripcion, QString& meses);
// The tracking number prompt; false (id unchanged) on cancel.
bool PideNumeroSeguimiento(const QString& titulo, QString& seguimiento);
