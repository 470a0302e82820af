// What the catalogue forms share through their description, form by form:
// Editar (F7) keeps the record's audit prefix for the change rows, a key that
// reaches the grid while a record is changed keeps the key box off, and
// Buscar (F8) opens the look-up over the form's own table, and the report
// range lists the table's rows as its tab shows and bounds the listing (F9).
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QTabWidget>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <type_traits>

#include "backoffice/catalogs/CvnCatCaja.h"
#include "backoffice/catalogs/CvnCatCategoria.h"
#include "backoffice/catalogs/CvnCatCliente.h"
#include "backoffice/catalogs/CvnCatClientesMonedero.h"
#include "backoffice/catalogs/CvnCatCorridas.h"
#include "backoffice/catalogs/CvnCatCuentasContables.h"
#include "backoffice/catalogs/CvnCatDoctores.h"
#include "backoffice/catalogs/CvnCatFolio.h"
#include "backoffice/catalogs/CvnCatFormaPago.h"
#include "backoffice/catalogs/CvnCatFuncion.h"
#include "backoffice/catalogs/CvnCatGrupo.h"
#include "backoffice/catalogs/CvnCatGrupoClientes.h"
#include "backoffice/catalogs/CvnCatImpresora.h"
#include "backoffice/catalogs/CvnCatImpuesto.h"
#include "backoffice/catalogs/CvnCatPromocion.h"
#include "backoffice/catalogs/CvnCatProveedor.h"
#include "backoffice/catalogs/CvnCatSucursal.h"
#include "backoffice/catalogs/CvnCatSustanciasActivas.h"
#include "backoffice/catalogs/CvnCatTipoMovimientos.h"
#include "backoffice/catalogs/CvnCatUsuario.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "FuncionesClientes.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

struct CasoDescripcion {
    const char* entrada;     // menu entry and component name of the form
    const char* forma;
    const char* campo;       // the record changed, by its key
    const char* clave;
    const char* cajaLlave;   // "" where the grid key does something of its own
    int derecho;             // the right Editar checks
    QString auditoria;       // the data of that check's audit row
    QString busqueda;        // the title of the F8 look-up
    QString baja = {};       // non-empty: the data of the audit row deleting it leaves
};

// The cases whose report range lists the table: its first list and the row.
struct CasoRango {
    const char* lista;
    QString renglon;
    bool informe = true;   // F9 lists the record within a range of it alone
};template <class F>
CasoRango Rango()
{
    return {"", {}};
}

template <class F>
CasoDescripcion Caso();
template <>
CasoDescripcion Caso<TfrmCatDoctores>()
{
    return {"mnuDoctores", "frmCatDoctores", "cedula", "DX1", "dbeClave", 267, "Doctor: DX1 ",
            "Búsqueda de Doctores"};
}
template <>
CasoDescripcion Caso<TfrmCatProveedor>()
{
    return {"mnuProveedores", "frmCatProveedor", "cod_provedor", "DP1", "dbeClave", 221, "Provedor: DP1 ",
            "Búsqueda de Proveedores"};
}
template <>
CasoDescripcion Caso<TfrmCatGrupoClientes>()
{
    return {"mnuGruposClientes", "frmCatGrupoCliente", "num_grupo", "91", "dbeClave", 229, "Grupo: 91 ",
            "Búsqueda de Grupos de clientes"};
}
template <>
CasoDescripcion Caso<TfrmCatClientesMonedero>()
{
    return {"mnuMonedero", "frmCatClientesMonedero", "id_tarjeta", "DT1", "dbeTarjeta", 553, "Id.Monedero: DT1 ",
            "Búsqueda de Monederos de Clientes"};
}
template <>
CasoDescripcion Caso<TfrmCatImpresora>()
{
    return {"mnuImpresoras", "frmCatImpresora", "id_impresora", "DIMP", "", 205, "Impresora: DIMP ",
            "Búsqueda de Impresoras"};
}
template <>
CasoDescripcion Caso<TfrmCatGrupo>()
{
    return {"mnuGruposUsuarios", "frmCatGrupo", "clave_grupo", "DG1", "", 239, "Grupo: DG1 ",
            "Búsqueda de Grupos de Usuarios"};
}
template <>
CasoDescripcion Caso<TfrmCatTipoMovimientos>()
{
    return {"mnuTipoMovimientos", "frmCatTipoMovimientos", "codigo_movimiento", "ZD1", "", 241, "Movimiento: ZD1 ",
            "Búsqueda de Tipos de Movimiento"};
}
template <>
CasoDescripcion Caso<TfrmCatCategoriaDefinicion>()
{
    return {"mnuCategoriaDefinicion", "frmCatCategoriaDefinicion", "cod_definicion", "W", "", 217, "Definicion: W ",
            "Búsqueda de Definición de Categorías"};
}
template <>
CasoDescripcion Caso<TfrmCatMotivoDevolucion>()
{
    return {"mnuMotivosDevolucion", "frmCatMotivoDevolucion", "cod_motivo", "W", "", 231, "Clave motivo: W ",
            "Búsqueda de Motivos de Devolución"};
}
template <>
CasoDescripcion Caso<TfrmCatCaja>()
{
    return {"mnuCajas", "frmCatCaja", "numero", "97", "", 207, "Caja: 97 ", "Búsqueda de Cajas"};
}
template <>
CasoDescripcion Caso<TfrmCatFolio>()
{
    return {"mnuFolios", "frmCatFolio", "id_folio", "DFL", "", 211, "Folio: DFL ", "Búsqueda de Folios"};
}
template <>
CasoDescripcion Caso<TfrmCatFuncion>()
{
    return {"mnuFunciones", "frmCatFuncion", "id_funcion", "991", "", 209, "Función: 991 ",
            "Búsqueda de Funciones de seguridad"};
}
template <>
CasoDescripcion Caso<TfrmCatUsuario>()
{
    return {"mnuUsuarios", "frmCatUsuario", "clave_usuario", "DU1", "", 237, "Usuario: DU1 ",
            "Búsqueda de Usuarios"};
}
template <>
CasoDescripcion Caso<TfrmCatImpuesto>()
{
    return {"mnuImpuestos", "frmCatImpuesto", "cod_impuesto", "Q", "edtClave", 213, "Impuesto: Q ",
            "Búsqueda de Impuestos"};
}
template <>
CasoDescripcion Caso<TfrmCatFormaPago>()
{
    return {"mnuFormasPago", "frmCatFormaPago", "cod_pago", "DPG", "", 225, "Forma pago: DPG ",
            "Búsqueda de Formas de Pago"};
}
template <>
CasoDescripcion Caso<TfrmCatCuentasContables>()
{
    return {"mnuCuentasContables", "frmCatCuentasContables", "cuenta_poliza", "D9901", "edtSucursal", 233,
            "Cuenta: D9901 ", "Búsqueda de Cuentas Contables"};
}
template <>
CasoDescripcion Caso<TfrmCatCorridas>()
{
    return {"mnuCorridas", "frmCatCorridas", "cod_corrida", "DR", "", 260, "Corrida: DR ",
            "Búsqueda de Corridas"};
}
template <>
CasoDescripcion Caso<TfrmCatSustanciasActivas>()
{
    // its Editar check keeps a capital A of its own
    return {"mnuSustanciasActivas", "frmCatSustanciasActivas", "codigo_sustancia", "DSUS", "dbeClave", 265,
            "Sustancia Activa: DSUS ", "Búsqueda de Sustancias Activas", "Sustancia activa: DSUS"};
}

template <>
CasoRango Rango<TfrmCatDoctores>()
{
    return {"cmbCedulaInicial", "DX1  DR DX1"};
}
template <>
CasoRango Rango<TfrmCatProveedor>()
{
    return {"cmbProveedorInicial", "DP1  PROVEEDOR DP1"};
}
template <>
CasoRango Rango<TfrmCatImpresora>()
{
    return {"cmbImpresoraInicial", "DIMP  IMPRESORA D"};
}
template <>
CasoRango Rango<TfrmCatTipoMovimientos>()
{
    return {"cmbMovimientoInicial", "ZD1  MOVIMIENTO D"};
}
template <>
CasoRango Rango<TfrmCatMotivoDevolucion>()
{
    return {"cmbMotivoInicial", "W  MOTIVO W"};
}
template <>
CasoRango Rango<TfrmCatCaja>()
{
    return {"cmbCajaInicial", "97  CAJA D"};
}
template <>
CasoRango Rango<TfrmCatFolio>()
{
    return {"cmbFolioInicial", "DFL  FOLIO D"};
}
template <>
CasoRango Rango<TfrmCatUsuario>()
{
    return {"cmbUsuarioInicial", "DU1  USUARIO D"};
}
template <>
CasoRango Rango<TfrmCatImpuesto>()
{
    return {"cmbImpuestoInicial", "Q  IMPUESTO Q"};
}
template <>
CasoRango Rango<TfrmCatFormaPago>()
{
    return {"cmbFormaPagoInicial", "DPG  PAGO D"};
}
template <>
CasoRango Rango<TfrmCatCuentasContables>()
{
    return {"cmbCuentaInicial", "D9901  CUENTA D"};
}
template <>
CasoRango Rango<TfrmCatCorridas>()
{
    return {"cmbCorridaInicial", "DR  CORRIDA D", false};
}

template <>
CasoDescripcion Caso<TfrmCatSucursal>()
{
    return {"mnuSucursales", "frmCatSucursal", "id_sucursal", "D99", "", 201, "Sucursal: D99 ",
            "Búsqueda de Sucursales"};
}
template <>
CasoDescripcion Caso<TfrmCatCliente>()
{
    return {"mnuClientes", "frmCatCliente", "numero_cliente", "9901", "", 227, "Cliente: 9901 ",
            "Búsqueda de Clientes"};
}
template <>
CasoDescripcion Caso<TfrmCatPromocion>()
{
    return {"mnuPromociones", "frmCatPromocion", "cod_promocion", "DPR", "dbeClave", 215, "Promoción: DPR ",
            "Búsqueda de Promociones"};
}
template <>
CasoRango Rango<TfrmCatPromocion>()
{
    return {"cmbPromocionInicial", "DPR  PROMO D"};
}

void SiembraDescripcion()
{
    for (int f : {200, 201, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 220, 221,
                  224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 236, 237, 238, 239, 240, 241, 259, 260,
                  264, 265, 266, 267, 552, 553})
        prueba::SiembraFuncion(f, "FUNCION DE CATALOGO", true);
    const struct {
        const char* tabla;
        const char* campo;
        QVariant clave;
        test::Valores resto;
    } filas[] = {
        {"doctores", "cedula", "DX1", {{"nombre", "DR DX1"}, {"modificado", "N"}}},
        {"provedores_maestro", "cod_provedor", "DP1", {{"nombre", "PROVEEDOR DP1"}}},
        {"clientes_grupos", "num_grupo", 91, {{"nombre", "GRUPO 91"}}},
        {"clientes_monedero", "id_tarjeta", "DT1", {{"sucursal", "001"}, {"nombre", "TITULAR DT1"}}},
        {"impresoras", "id_impresora", "DIMP", {{"nombre", "IMPRESORA D"}, {"tipo_impresora", "M"}}},
        {"fun_grupos", "clave_grupo", "DG1", {{"descripcion", "GRUPO D"}, {"estatus", "5"}}},
        {"movimientos_tipos", "codigo_movimiento", "ZD1", {{"descripcion", "MOVIMIENTO D"}}},
        {"categorias_definicion", "cod_definicion", "W", {{"descripcion", "DEFINICION W"}}},
        {"motivos_devolucion", "cod_motivo", "W", {{"descripcion", "MOTIVO W"}}},
        {"cajas", "numero", 97, {{"nombre", "CAJA D"}}},
        {"folios", "id_folio", "DFL", {{"id_caja", 0}, {"folio", 1}, {"descripcion", "FOLIO D"}, {"folio_limite", 0}}},
        {"fun_funciones", "id_funcion", 991, {{"descripcion", "FUNCION D"}, {"con_clave", "N"}}},
        {"fun_usuarios", "clave_usuario", "DU1", {{"nombre", "USUARIO D"}, {"grupo", "DG1"}, {"estatus", "A"}}},
        {"impuestos", "cod_impuesto", "Q", {{"descripcion", "IMPUESTO Q"}, {"porcentaje", 3}, {"iva_o_ieps", "E"}}},
        {"pagos", "cod_pago", "DPG", {{"descripcion", "PAGO D"}, {"tipo_cambio", 1}}},
        {"cuentas_contables", "cuenta_poliza", "D9901",
         {{"descripcion", "CUENTA D"}, {"tipo_cuenta", "C"}, {"tipo_poliza", "I"}, {"sucursal", "001"}}},
        {"categorias_corridas_maestro", "cod_corrida", "DR", {{"descripcion", "CORRIDA D"}}},
        {"sustancias_activas", "codigo_sustancia", "DSUS", {{"nombre_sustancia", "SUSTANCIA D"}}},
        {"sucursales", "id_sucursal", "D99", {{"nombre", "SUCURSAL D"}}},
        {"promociones", "cod_promocion", "DPR",
         {{"descripcion", "PROMO D"}, {"forma_aplicar", "M"}, {"dias_semana", "LMXJVSD"}}},
        {"clientes", "numero_cliente", 9901, {{"sucursal", "001"}, {"nombre", "CLIENTE D"}}},
    };
    for (const auto& f : filas) {
        ASSERT_EQ(test::Exec(QString("delete from %1 where %2 = '%3'")
                                 .arg(f.tabla, f.campo, f.clave.toString())),
                  "");
        test::Valores fila = f.resto;
        fila.prepend({QString::fromLatin1(f.campo), f.clave});
        ASSERT_EQ(test::InsertaFila(f.tabla, fila), "");
    }
}

// The audit rows of that function and kind whose data is that text to the
// letter (the row keeps it trimmed).
QString Auditada(int funcion, const char* operacion, const QString& datos)
{
    return QString("id_funcion = %1 and operacion = '%2' and "
                   "cast(datos as char character set utf8mb4) collate utf8mb4_bin = '%3'")
        .arg(funcion)
        .arg(operacion, datos.trimmed());
}

template <class F>
class Descripcion : public test::ArnesCatalogo<F, SiembraDescripcion> {
protected:
    void SetUp() override
    {
        if constexpr (std::is_same_v<F, TfrmCatCaja>)
            TfrmCatCaja::ImpresorasSistema = [] { return QStringList{"COLA_TICKETS"}; };
        // the sizes' menu entry is on with the attributes alone
        gUsaAtributos = std::is_same_v<F, TfrmCatCorridas>;
        test::ArnesCatalogo<F, SiembraDescripcion>::SetUp();
    }
    void TearDown() override
    {
        test::ArnesCatalogo<F, SiembraDescripcion>::TearDown();
        gUsaAtributos = false;
    }
    QString EntradaMenu() const override { return Caso<F>().entrada; }
    QString NombreForma() const override { return Caso<F>().forma; }
};

using Formas = ::testing::Types<TfrmCatDoctores, TfrmCatProveedor, TfrmCatGrupoClientes,
                                TfrmCatClientesMonedero, TfrmCatImpresora, TfrmCatGrupo,
                                TfrmCatTipoMovimientos, TfrmCatCategoriaDefinicion,
                                TfrmCatMotivoDevolucion, TfrmCatCaja, TfrmCatFolio, TfrmCatFuncion,
                                TfrmCatUsuario, TfrmCatImpuesto, TfrmCatFormaPago,
                                TfrmCatCuentasContables, TfrmCatCorridas, TfrmCatSustanciasActivas,
                                TfrmCatSucursal, TfrmCatCliente, TfrmCatPromocion>;
TYPED_TEST_SUITE(Descripcion, Formas);

TYPED_TEST(Descripcion, EditarAuditaLaLlaveYBuscarConsultaSuTabla)
{
    const CasoDescripcion c = Caso<TypeParam>();
    auto& f = *this->forma;
    ASSERT_TRUE(f.Datos()->Locate(c.campo, c.clave));
    const CasoRango r = Rango<TypeParam>();
    QComboBox* lista = *r.lista ? this->template Control<QComboBox>(r.lista) : nullptr;
    if (lista) {
        EXPECT_GE(lista->findText(r.renglon), 0) << r.renglon.toStdString();
    }
    if (lista && r.informe) {
        const QString prefijo = QString::fromLatin1(r.lista).mid(3).chopped(7);
        this->template Control<QCheckBox>("cbxTodos" + prefijo)->setChecked(false);
        for (QComboBox* l : {lista, this->template Control<QComboBox>("cmb" + prefijo + "Final")})
            l->setCurrentIndex(l->findText(r.renglon));
        Script informe;
        informe.Modal(0);   // the preview
        this->Tecla("F9");
        ASSERT_TRUE(f.UltimoReporte);
        const QString descripcion = r.renglon.section("  ", 1);
        EXPECT_TRUE(report::TextOf(*f.UltimoReporte).contains(descripcion)) << descripcion.toStdString();
    }
    const QString revision = Auditada(c.derecho, "C", c.auditoria);
    const int revisiones = test::CuentaFilas("auditoria", revision);
    {
        Script script;
        this->Tecla("F7");
        EXPECT_EQ(f.Estado, "MODIFICA");
        EXPECT_EQ(test::CuentaFilas("auditoria", revision), revisiones + 1);
        if (*c.cajaLlave) {
            auto* caja = this->template Control<QLineEdit>(c.cajaLlave);
            caja->setEnabled(true);
            QTest::keyClick(f.DBGrid, Qt::Key_Shift);
            EXPECT_FALSE(caja->isEnabled());
        }
        f.sMnCancelarClick();
        EXPECT_EQ(f.Estado, "");
    }
    Script script;
    QString titulo;
    script.Modal([&titulo](QDialog& d) {
        titulo = d.windowTitle();
        return int(QDialog::Rejected);
    });
    this->Tecla("F8");
    EXPECT_EQ(titulo, c.busqueda);
    EXPECT_TRUE(script.Failures().isEmpty()) << script.Report().toStdString();
    if (!f.Estado.isEmpty())
        f.sMnCancelarClick();
    if (lista) {
        // the lists are read again each time their tab shows
        ASSERT_EQ(test::Exec(QString("delete from %1 where %2 = '%3'").arg(f.Tabla, c.campo, c.clave)), "");
        this->Tecla("Alt+F");
        EXPECT_EQ(f.PageControl->currentWidget(), f.tabFiltroReporte);
        EXPECT_LT(lista->findText(r.renglon), 0) << r.renglon.toStdString();
        return;
    }
    if (c.baja.isEmpty())
        return;
    ASSERT_TRUE(f.Datos()->Locate(c.campo, c.clave));
    const QString baja = Auditada(c.derecho, "B", c.baja);
    const int bajas = test::CuentaFilas("auditoria", baja);
    Script borra;
    this->Tecla("F6");
    this->Tecla("F3");
    EXPECT_EQ(f.Estado, "");
    EXPECT_EQ(test::CuentaFilas("auditoria", baja), bajas + 1);
}

// A record being changed holds until F3 or F4 in every form: the table page
// stays out of reach, and neither a row move in its grid nor a title click
// moves the record or writes it.
TYPED_TEST(Descripcion, UnRegistroEnCambioNoSeMueveNiSeEscribeHastaF3OF4)
{
    const CasoDescripcion c = Caso<TypeParam>();
    auto& f = *this->forma;
    // the suite's other test may have deleted the record
    ASSERT_NO_FATAL_FAILURE(SiembraDescripcion());
    f.sMnRefreshClick();
    ASSERT_TRUE(f.Datos()->Locate(c.campo, c.clave));
    const int filas = test::CuentaFilas(f.Tabla);
    Script script;
    this->Tecla("F7");
    ASSERT_EQ(f.Estado, "MODIFICA");
    const int fila = f.Datos()->CurrentRow();
    const QString orden = f.Datos()->Sort();
    this->Tecla("Alt+T");
    EXPECT_NE(f.PageControl->currentWidget(), f.TbShtGrid);
    QTest::keyClick(f.DBGrid, Qt::Key_Down);
    EXPECT_EQ(f.Datos()->CurrentRow(), fila);
    EXPECT_EQ(f.DBGrid->currentIndex().row(), fila);
    emit f.DBGrid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(f.Datos()->Sort(), orden);
    EXPECT_EQ(f.Estado, "MODIFICA");
    EXPECT_EQ(f.Datos()->FieldByName(c.campo).AsString().trimmed(), QString::fromLatin1(c.clave));
    this->Tecla("F4");
    EXPECT_EQ(f.Estado, "");
    EXPECT_EQ(test::CuentaFilas(f.Tabla), filas);
    this->Tecla("Alt+T");
    EXPECT_EQ(f.PageControl->currentWidget(), f.TbShtGrid);
}

} // namespace
