#pragma once
// Branches catalogue: table sucursales (address, how to reach the branch's
// own database, transfer operation types, wallet, bank terminal, electronic
// invoices and their mail). Opened under function 200; changes need 201,
// which is also the function of its audit rows.
//
// The six passwords of a row keep their stored forms (clave and
// clave_conexion_vpn scrambled by CodificaClaveIni, the others as typed),
// because the exchange, wallet and invoice code read them so, but the form
// never shows them: the boxes open empty, an empty box keeps the stored
// value, typed text replaces it; audit rows and the log say "campo: ***".
#include "backoffice/base/ObjCatalogo.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TfrmCatSucursal : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatSucursal(QWidget* parent = nullptr);

    QLineEdit *edtClave = nullptr, *edtNombre = nullptr, *edtCuentaPoliza = nullptr;
    QLineEdit *edtServidor = nullptr, *edtBaseDatos = nullptr, *edtProvider = nullptr,
              *edtUsuario = nullptr, *edtNombreVpn = nullptr, *edtUsuarioVpn = nullptr;
    QLineEdit *edtDirectorioBanco = nullptr, *edtDirectorioCfd = nullptr;
    // the six password boxes: database, VPN, wallet, PAC, mail, certificate
    QLineEdit *edtClaveBase = nullptr, *edtClaveVpn = nullptr, *edtClaveMonedero = nullptr,
              *edtClavePac = nullptr, *edtClaveCorreo = nullptr, *edtClaveCertificado = nullptr;
    QComboBox *cmbEntradaTraspaso = nullptr, *cmbSalidaTraspaso = nullptr, *cmbProveedorCfd = nullptr;
    QTabWidget* pgcDetalle = nullptr;
    QWidget *tabDatos = nullptr, *tabMonedero = nullptr, *tabBanco = nullptr, *tabFactura = nullptr;
    QPushButton *btnGeneraConexion = nullptr, *btnVerificaConexion = nullptr,
                *btnConectaVpn = nullptr, *btnPruebaCorreo = nullptr;
    QAction* VerClaves = nullptr;
    Rango rango;
    // The passwords are masked on the next toggle.
    bool OcultaClaves = true;

    void GeneraCadenaConexion();
    void VerificaConexion();
    void ConectaVpn();
    void PruebaCorreo();
    void MuestraClaves();
    // Leaving "Directorio Archivos CFD's": the folder is made when missing;
    // false (said, the focus kept) when it cannot be.
    bool CreaDirectorioCfd();
    // The "..." buttons: a folder (with its final "/") or a file into the column.
    void EligeArchivo(const char* campo, const QString& titulo, const QString& filtro,
                      const QString& inicio, bool carpeta);

protected:
    bool RehusaOperacion(Operacion op) override;
    bool DespuesDeIniciar(Operacion op) override;
    void EscribeControlesNoLigados() override;
    void DespuesDeConfirmar() override;
    void AlCancelar(const QString& llaveTecleada) override;
    void MuestraRegistro() override;
    QStringList ColumnasSecretas() const override;
    void SolicitaReporte() override;
    bool BuscaConsulta(QString& codigo) override;

private:
    void HabilitaPaginas();
    void HabilitaBotonesConexion();
    void HabilitaControlesCFD();
    void OcultaTodasLasClaves();
    bool ClaveTOD();
    bool Editando() const;
    QString ClaveBaseDatos() const;
    void LlenaRangoSucursales();
};
