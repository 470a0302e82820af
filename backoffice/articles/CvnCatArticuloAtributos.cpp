// The attribute box of the article form: the two attribute axes and the
// article's attribute rows at this branch, each row written when posted
// with its checks; a row holding stock is never deleted, neither by Del nor
// by a change of axis; every deletion is audited.
#include "backoffice/articles/CvnCatArticulo.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

#include "backoffice/articles/CvnAtributosArticulo.h"
#include "backoffice/articles/CvnConsultaSatelite.h"
#include "core/search/CvnRejillaDetalle.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Sql.h"
#include "platform/data/Query.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"

namespace {

// "Costo promedio" among the grid's columns.
constexpr int kColumnaCostoPromedio = 8;

QString Valor(const QVariantMap& r, const char* campo) { return r.value(QString::fromLatin1(campo)).toString(); }

// Calls the form back when one of its edits is left.
class SalidaCampo : public QObject {
public:
    SalidaCampo(QObject* padre, std::function<void(QObject*)> avisa) : QObject(padre), avisa_(std::move(avisa)) {}
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::FocusOut)
            avisa_(objeto);
        return false;
    }

private:
    std::function<void(QObject*)> avisa_;
};

// The axis code of a combo item: its first character; item 0 is no axis.
QString EjeDe(const QComboBox* c) { return c->currentIndex() <= 0 ? QString() : c->currentText().left(1).trimmed(); }

} // namespace

void TfrmCatArticulo::CreaAtributos()
{
    auto* ge = qobject_cast<QGridLayout*>(tabExistencia->layout());
    gbxAtributos = new QGroupBox(QStringLiteral("Atributos"));
    gbxAtributos->setObjectName("gbxAtributos");
    auto* l = new QVBoxLayout(gbxAtributos);
    auto* ejes = new QHBoxLayout;
    cmbAtributo1 = new QComboBox;
    cmbAtributo1->setObjectName("cmbAtributo1");
    cmbAtributo2 = new QComboBox;
    cmbAtributo2->setObjectName("cmbAtributo2");
    for (auto [texto, combo] : {std::pair{"&1:", cmbAtributo1}, {"&2:", cmbAtributo2}}) {
        auto* etiqueta = new QLabel(QString::fromLatin1(texto));
        etiqueta->setBuddy(combo);
        ejes->addWidget(etiqueta);
        ejes->addWidget(combo, 1);
    }
    l->addLayout(ejes);
    // with attributes the commands on their rows go with them: the costs
    // column stays narrow and the grid gets the width
    if (gUsaAtributos && btnGeneraCodigosBarra && btnAsignarPrecios) {
        auto* comandos = new QHBoxLayout;
        for (QWidget* b : {static_cast<QWidget*>(btnGeneraCodigosBarra), static_cast<QWidget*>(btnAsignarPrecios)})
            if (QLayout* antes = b->parentWidget() ? b->parentWidget()->layout() : nullptr)
                antes->removeWidget(b);
        comandos->addWidget(btnGeneraCodigosBarra);
        comandos->addWidget(btnAsignarPrecios);
        comandos->addStretch(1);
        l->addLayout(comandos);
    }
    // the rows, and the stock matrix of the article at this branch
    pagAtributo = new QTabWidget;
    pagAtributo->setObjectName("pagAtributo");
    dbgAtributo1 = new TRejillaDetalle;
    dbgAtributo1->setObjectName("dbgAtributo1");
    pagAtributo->addTab(dbgAtributo1, QStringLiteral("Existencia"));
    // entered editable and empty, it offers its first row
    dbgAtributo1->installEventFilter(this);
    auto* matriz = new QTableView;
    matriz->setObjectName("dbgAtributo2");
    matriz->setEditTriggers(QAbstractItemView::NoEditTriggers);
    matriz->setModel(DMCorvanta->DSArticuloMatriz);
    pagAtributo->addTab(matriz, QStringLiteral("Matricial"));
    l->addWidget(pagAtributo);
    connect(pagAtributo, &QTabWidget::currentChanged, this, [this](int pagina) {
        if (pagina != 1)
            return;
        // the row being typed is posted before the matrix is read
        dbgAtributo1->Guarda();
        if (qryAtr1->Active() && !qryAtr1->IsEmpty())
            DMCorvanta->MatrizExistencias(CodigoArticulo(), EjeDe(cmbAtributo2));
    });
    if (ge) {
        ge->addWidget(gbxAtributos, 0, 2);
        ge->setColumnStretch(2, 1);
    }
    gbxAtributos->setVisible(gUsaAtributos);
    // both combos offer the same axes, read once
    QStringList nombresEjes{QString()};
    data::Query q(DMComun->Conexion0());
    q.SetSQL(QStringLiteral("SELECT cod_definicion,descripcion FROM categorias_definicion WHERE cod_definicion > "
                            "'6' ORDER BY cod_definicion"));
    if (q.Open())
        for (q.First(); !q.Eof(); q.Next())
            nombresEjes << q.FieldByName("cod_definicion").AsString() + " " + q.FieldByName("descripcion").AsString().trimmed();
    for (QComboBox* c : {cmbAtributo1, cmbAtributo2}) {
        c->addItems(nombresEjes);
        c->installEventFilter(this);
    }
    connect(cmbAtributo1, &QComboBox::activated, this, [this](int i) { CambiaEje(1, i); });
    connect(cmbAtributo2, &QComboBox::activated, this, [this](int i) { CambiaEje(2, i); });

    auto* salida = new SalidaCampo(this, [this](QObject* o) {
        const bool captura = Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA");
        if (!captura || mostrando_)
            return;
        if (o == edtCodigoBarras)
            edtCodigoBarrasExit();
        else if (o == edtCodigoAlterno)
            edtCodigoAlternoExit();
        else if (o == edtPromocion)
            edtPromocionExit();
        else if (o == edtPromocionFija) {
            const QString fija = edtPromocionFija->text().trimmed();
            if (!fija.isEmpty() && !DMCorvanta->ExistePromocion(fija)) {
                MuestraMensaje("Promoción fija: " + fija + " no existente");
                edtPromocionFija->clear();
                edtPromocionFija->setFocus();
            }
        }
    });
    edtCodigoBarras->installEventFilter(salida);
    edtCodigoAlterno->installEventFilter(salida);
    edtPromocion->installEventFilter(salida);
    edtPromocionFija->installEventFilter(salida);

    qryAtr1 = std::make_unique<TConsultaSatelite>(DMComun->Conexion0());
    qryAtr1->SetName(QStringLiteral("qryAtr1"));
    const QString kFecha = QStringLiteral("dd MMM yyyy");
    const auto consultaEje = [this](int eje) {
        return [this, eje](QString& v) {
            const QString definicion = EjeDe(eje == 1 ? cmbAtributo1 : cmbAtributo2);
            if (definicion.isEmpty())
                return false;
            QString descripcion;
            return BuscaCatalogo(0, definicion, QString(), eje == 1 ? tituloAtributo1_ : tituloAtributo2_,
                                 QStringLiteral("categorias_maestro"), v, descripcion);
        };
    };
    dbgAtributo1->Asigna(qryAtr1.get(), {{"cod_atributo1", "Atributo1", 10, true, false, consultaEje(1)},
                                         {"cod_atributo2", "Atributo2", 10, true, false, consultaEje(2)},
                                         {"cod_barras", "Código de barras", 20, true, false, {}},
                                         {"sucursal", "Sucursal", 8, false, true, {}},
                                         {"existencia", "Existencia", 10, false, true, {}},
                                         {"piezas_por_empaque", "Factor Exist.", 12, false, false, {}},
                                         {"precio_venta", "Precio venta", 12, false, false, {}},
                                         {"costo_ultima_entrada", "Ultimo Costo", 12, false, true, {}},
                                         {"costo_promedio", "Costo promedio", 14, false, false, {}},
                                         {"cod_promocion", "Promoción", 10, true, false, {}},
                                         {"cod_promocion_fija", "Promoción Fija", 14, true, false, {}},
                                         {"fecha_ultima_entrada", "Ultima entrada", 11, false, true, {}, kFecha},
                                         {"fecha_ultima_salida", "Ultima salida", 11, false, true, {}, kFecha},
                                         {"fecha_ultima_venta", "Ultima Venta", 11, false, true, {}, kFecha},
                                         {"fecha_ultima_compra", "Ultima Compra", 11, false, true, {}, kFecha},
                                         {"fecha_ultimo_cambio_precio", "Ultimo Cambio Precio", 11, false, true, {},
                                          kFecha},
                                         {"maximo", "Máximo", 8, false, false, {}},
                                         {"reorden", "Reorden", 8, false, false, {}}});
    dbgAtributo1->InsAgrega = false;
    // Enter: attributes, barcode, the branch where its prices are kept, pack factor and price
    dbgAtributo1->SecuenciaEnter = [this] {
        QList<int> columnas{0};
        if (!EjeDe(cmbAtributo2).isEmpty())
            columnas << 1;
        columnas << 2;
        if (pagDetalle->isTabVisible(pagDetalle->indexOf(tabPreciosSucursales)))
            columnas << 3;
        return columnas << 5 << 6;
    };
    dbgAtributo1->ValoresNuevos = [this](data::DataSet& d) {
        d.FieldByName("cod_articulo").SetAsString(CodigoArticulo());
        d.FieldByName("sucursal").SetAsString(gSucursal);
        d.FieldByName("cod_atributo1").SetAsString(QString());
        d.FieldByName("cod_atributo2").SetAsString(QString());
        d.FieldByName("existencia").SetAsFloat(0);
        d.FieldByName("cod_promocion").SetAsString(edtPromocion->text().trimmed());
        d.FieldByName("cod_promocion_fija").SetAsString(edtPromocionFija->text().trimmed());
        for (const char* c : {"precio_venta", "costo_ultima_entrada", "costo_promedio"})
            d.FieldByName(QString::fromLatin1(c))
                .SetAsFloat(qryExistencia->Active() && !qryExistencia->IsEmpty()
                                ? qryExistencia->FieldByName(QString::fromLatin1(c)).AsFloat()
                                : 0);
        d.FieldByName("piezas_por_empaque").SetAsInteger(1);
    };
    dbgAtributo1->Valida = [this](data::DataSet& d, QString& mensaje, int& columna) {
        for (const char* c : {"cod_atributo1", "cod_atributo2", "cod_promocion"})
            d.FieldByName(QString::fromLatin1(c)).SetAsString(files::UpperInCodePage(d.FieldByName(QString::fromLatin1(c)).AsString().trimmed()));
        RenglonAtributo r;
        r.articulo = CodigoArticulo();
        r.atributo1 = d.FieldByName("cod_atributo1").AsString();
        r.atributo2 = d.FieldByName("cod_atributo2").AsString();
        r.barras = d.FieldByName("cod_barras").AsString().trimmed();
        r.sucursal = gSucursal;
        r.nuevo = d.State() == data::DataSetState::Insert;
        r.factor = d.FieldByName("piezas_por_empaque").AsFloat();
        r.eje1 = EjeDe(cmbAtributo1);
        r.eje2 = EjeDe(cmbAtributo2);
        r.nombre1 = tituloAtributo1_;
        r.nombre2 = tituloAtributo2_;
        ConsultasAtributo c;
        c.existeCategoria = [](const QString& def, const QString& cat) { return DMCorvanta->ExisteCategoria(def, cat); };
        c.barrasRepetido = [](const QString& a, const QString& b) { return DMCorvanta->CodigoBarrasRepetido(a, b); };
        c.barrasEnArticulo = [](const QString& a, const QString& b, const QString& a2) {
            return DMCorvanta->CodigoBarrasRepetidoEnArticulo(a, b, a2);
        };
        c.existeEnSucursal = [](const QString& a, const QString& x, const QString& y, const QString& s) {
            return DMCorvanta->ExisteArticuloSucursal(a, x, y, s);
        };
        const ResultadoAtributo x = ValidaAtributo(r, c);
        mensaje = x.mensaje;
        columna = x.columna;
        if (x.ok && d.FieldByName("precio_venta").AsFloat() != d.FieldByName("precio_venta").OldValue().toDouble())
            d.FieldByName("fecha_ultimo_cambio_precio").SetAsDateTime(QDateTime(HoyReloj(), QTime(0, 0)));
        return x.ok;
    };
    qryAtr1->AlEscribir = [](QChar op, const QVariantMap& r, QString& error) {
        const QString articulo = Valor(r, "cod_articulo");
        if (op == QLatin1Char('B')) {
            if (r.value(QStringLiteral("existencia")).toDouble() != 0) {
                error = QStringLiteral("No se puede borrar el atributo hasta que su existencia sea cero");
                return false;
            }
            QString datos = "Atributos articulo: " + articulo + " cod_atributo1: " + Valor(r, "cod_atributo1") +
                            " cod_atributo2: " + Valor(r, "cod_atributo2");
            RegistraAuditoria(223, gUsuario, QStringLiteral("B"), datos);
        }
        DMComun->RegistraArticuloModificado(articulo, QStringLiteral("A"));
        return true;
    };
}

void TfrmCatArticulo::MuestraAtributos(const QString& codigo)
{
    if (!qryAtr1)
        return;
    // without attributes the box is hidden: its rows are not read
    if (!gUsaAtributos) {
        if (qryAtr1->Active())
            qryAtr1->Close();
    } else {
        qryAtr1->Close();
        qryAtr1->ClearParams();
        qryAtr1->SetSQL("SELECT *  FROM articulos_existencias  WHERE cod_articulo = " + data::Quote(codigo) +
                        " AND   sucursal = " + data::Quote(gSucursal) +
                        " AND  (cod_atributo1 <> '' OR  cod_atributo2 <> '') ORDER BY cod_atributo1, cod_atributo2");
        qryAtr1->Open();
    }
    const int renglones = qryAtr1->Active() ? qryAtr1->RecordCount() : 0;
    // no rows empties the count, not the hint of the box that has the focus
    if (renglones > 0)
        FijaPanel(2, QString::number(renglones) + " atributos");
    else if (Panel(2).endsWith(QLatin1String(" atributos")))
        FijaPanel(2, QString());
    if (Datos() && Datos()->Active() && Estado != QLatin1String("ALTA")) {
        for (auto [combo, campo] : {std::pair{cmbAtributo1, "cod_subcate1"}, {cmbAtributo2, "cod_subcate2"}}) {
            const QString eje = Datos()->FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
            int indice = 0;
            for (int i = 1; i < combo->count() && !eje.isEmpty(); ++i)
                if (combo->itemText(i).left(1) == eje)
                    indice = i;
            combo->setCurrentIndex(indice);
        }
    }
}

void TfrmCatArticulo::HabilitaAtributos()
{
    if (!dbgAtributo1)
        return;
    const bool captura = Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA");
    gbxAtributos->setVisible(gUsaAtributos);
    // a barcode of its own leaves the article without attribute rows
    const bool sinBarras = edtCodigoBarras->text().trimmed().isEmpty();
    gbxAtributos->setEnabled(gUsaAtributos && sinBarras);
    pagAtributo->setVisible(sinBarras);
    cmbAtributo1->setEnabled(captura && gUsaAtributos);
    cmbAtributo2->setEnabled(captura && gUsaAtributos);
    dbgAtributo1->FijaEditable(captura && gUsaAtributos && !EjeDe(cmbAtributo1).isEmpty() &&
                               edtCodigoBarras->text().trimmed().isEmpty());
    dbgAtributo1->FijaColumna(0, tituloAtributo1_, true);
    dbgAtributo1->FijaColumna(1, tituloAtributo2_, true);
    // the average cost is typed here only by whom may type it in the header (right 263)
    if (auto* modelo = qobject_cast<data::DataSetModel*>(dbgAtributo1->model())) {
        QList<data::DataSetModel::Column> columnas = modelo->Columns();
        if (kColumnaCostoPromedio < columnas.size() &&
            columnas[kColumnaCostoPromedio].readOnly != dbeCostoPromedio->isReadOnly()) {
            columnas[kColumnaCostoPromedio].readOnly = dbeCostoPromedio->isReadOnly();
            modelo->SetColumns(columnas);
        }
    }
    // a size run is a set of attribute rows: with the attribute box
    if (cmbCorrida && btnGenerarCorrida) {
        cmbCorrida->setEnabled(captura && gUsaAtributos && sinBarras);
        btnGenerarCorrida->setEnabled(captura && gUsaAtributos && sinBarras);
    }
    // one barcode for the article or one per row, never both
    if (captura && gUsaAtributos)
        edtCodigoBarras->setEnabled(EjeDe(cmbAtributo1).isEmpty() && EjeDe(cmbAtributo2).isEmpty());
}

// A change of axis with rows present deletes the rows it no longer fits,
// after asking; rows holding stock refuse it and the axis stays.
void TfrmCatArticulo::CambiaEje(int eje, int indice)
{
    QComboBox* combo = eje == 1 ? cmbAtributo1 : cmbAtributo2;
    QComboBox* otro = eje == 1 ? cmbAtributo2 : cmbAtributo1;
    const char* campo = eje == 1 ? "cod_subcate1" : "cod_subcate2";
    data::Query* d = Datos();
    if (!d || d->State() == data::DataSetState::Browse)
        return;
    const QString guardado = d->FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
    const auto restaura = [&] {
        int i = 0;
        for (int k = 1; k < combo->count() && !guardado.isEmpty(); ++k)
            if (combo->itemText(k).left(1) == guardado)
                i = k;
        combo->setCurrentIndex(i);
    };
    const QString codigo = CodigoArticulo();
    const bool hayRenglones = qryAtr1->Active() && !qryAtr1->IsEmpty();
    bool vacia = false;   // both axes end empty
    if (hayRenglones) {
        const QString descripcion = combo->currentText().mid(1).trimmed();
        bool borraTodo = false, borra2 = false;
        if (indice != 0 && indice == otro->currentIndex()) {
            const QString pregunta = (eje == 1 ? "Atributo " : "El atributo: ") + descripcion +
                                     ", ya está seleccionado.\r\nDesea borrar todos los atributos del artículo ?";
            if (!PreguntaSN(0, pregunta, ui::Answer::No)) {
                restaura();
                return;
            }
            borraTodo = true;
        } else if (eje == 1) {
            if (!PreguntaSN(0, QStringLiteral("Desea borrar los atributos ?"), ui::Answer::No)) {
                restaura();
                return;
            }
            borraTodo = true;
        } else {
            bool hay2 = false;
            for (int i = 0; i < qryAtr1->RecordCount() && !hay2; ++i)
                hay2 = !qryAtr1->RowValue(i, qryAtr1->FieldByName("cod_atributo2").Index()).toString().trimmed().isEmpty();
            if (hay2) {
                if (!PreguntaSN(0, QStringLiteral("Desea borrar el atributo 2 del artículo ?"), ui::Answer::No)) {
                    restaura();
                    return;
                }
                borra2 = true;
            }
        }
        if (borraTodo || borra2) {
            dbgAtributo1->Cancela();
            QString error;
            if (!BorraAtributos(*DMComun->Conexion0(), codigo, gSucursal, borra2, error)) {
                MuestraMensaje(error);
                restaura();
                return;
            }
            MuestraAtributos(codigo);
            vacia = borraTodo && (eje == 1 || indice == otro->currentIndex());
        }
    }
    if (vacia) {
        cmbAtributo1->setCurrentIndex(0);
        cmbAtributo2->setCurrentIndex(0);
    }
    if (combo == cmbAtributo1 && cmbAtributo1->currentIndex() == 0)
        cmbAtributo2->setCurrentIndex(0);
    d->FieldByName("cod_subcate1").SetAsString(EjeDe(cmbAtributo1));
    d->FieldByName("cod_subcate2").SetAsString(EjeDe(cmbAtributo2));
    HabilitaRejillas();
}

// Leaving a combo on the other's axis: refused, back to no axis.
bool TfrmCatArticulo::SaleEje(QComboBox* combo)
{
    QComboBox* otro = combo == cmbAtributo1 ? cmbAtributo2 : cmbAtributo1;
    if (combo->currentIndex() == 0 || combo->currentIndex() != otro->currentIndex())
        return true;
    MuestraMensaje(QStringLiteral("Atributo ya utilizado. Seleccione otro atributo."));
    combo->setCurrentIndex(0);
    if (Datos() && Datos()->State() != data::DataSetState::Browse)
        Datos()->FieldByName(combo == cmbAtributo1 ? "cod_subcate1" : "cod_subcate2").SetAsString(QString());
    combo->setFocus();
    return false;
}

// A barcode belongs to one article only: another article's barcode,
// alternate code or code is refused.
void TfrmCatArticulo::edtCodigoBarrasExit()
{
    HabilitaAtributos();
    const QString barras = edtCodigoBarras->text().trimmed();
    if (barras.isEmpty())
        return;
    if (CodigoDeOtroArticulo(barras, false)) {
        edtCodigoBarras->clear();
        edtCodigoBarras->setFocus();
    }
}

// Leaving the alternate code for another field of the window: a code the
// till would find first as another article (its alternate code, its
// barcode or its code) is emptied and keeps the focus.
void TfrmCatArticulo::edtCodigoAlternoExit()
{
    const QWidget* destino = QApplication::focusWidget();
    const QString alterno = edtCodigoAlterno->text().trimmed();
    if (alterno.isEmpty() || !destino || destino->window() != window())
        return;
    if (!CodigoDeOtroArticulo(alterno, true))
        return;
    data::Query& d = *Datos();
    if (d.State() == data::DataSetState::Edit || d.State() == data::DataSetState::Insert)
        d.FieldByName("cod_alterno").SetAsString(QString());
    edtCodigoAlterno->clear();
    edtCodigoAlterno->setFocus();
}

bool TfrmCatArticulo::CodigoDeOtroArticulo(const QString& texto, bool alterno)
{
    const QString codigo = CodigoArticulo();
    const auto otroAlterno = [&] { return DMCorvanta->CodigoAlternoRepetido(true, codigo, texto); };
    const auto otrasBarras = [&] { return DMCorvanta->CodigoBarrasRepetido(codigo, texto); };
    if (alterno ? otroAlterno() || otrasBarras() : otrasBarras() || otroAlterno())
        return true;
    QString descripcion;
    if (texto != codigo && DMCorvanta->DescripcionArticulo(texto, descripcion)) {
        MuestraMensaje("Código " + texto + " ya fue utilizado en el artículo " + descripcion);
        return true;
    }
    return false;
}

// The header's promotion offered to every row of the article in every
// branch, and to its variable prices; each change with the change log.
void TfrmCatArticulo::edtPromocionExit()
{
    const QString promocion = edtPromocion->text().trimmed();
    if (!promocion.isEmpty() && !DMCorvanta->ExistePromocion(promocion)) {
        MuestraMensaje("Promoción: " + promocion + " no existente");
        edtPromocion->clear();
        edtPromocion->setFocus();
        return;
    }
    const QString codigo = CodigoArticulo();
    data::Connection& c = *DMComun->Conexion0();
    data::Query q(&c);
    q.SetSQL("SELECT cod_promocion FROM articulos_existencias  WHERE cod_articulo = " + data::Quote(codigo) +
             " AND cod_promocion<>" + data::Quote(promocion) + " AND (cod_atributo1<>'' or cod_atributo2<>'')");
    if (!q.Open() || q.IsEmpty())
        return;
    const QString verbo = promocion.isEmpty() ? QStringLiteral("Quitar") : QStringLiteral("Asignar");
    const auto asigna = [&](const QString& sql) {
        QString error;
        const bool ok = c.BeginTrans() && c.Execute(sql) && (DMComun->RegistraArticuloModificado(codigo, "A"), true) &&
                        c.CommitTrans();
        if (!ok) {
            error = c.LastError();
            c.RollbackTrans();
            ui::Message(error, {}, ui::Icon::Error);
        }
    };
    if (PreguntaSN(0, verbo + " promoción " + promocion + " a todos los atributos de este artículo ?", ui::Answer::Yes)) {
        asigna("UPDATE articulos_existencias SET  cod_promocion=" + data::Quote(promocion) +
               " WHERE cod_articulo = " + data::Quote(codigo));
        MuestraAtributos(codigo);
        AbrePreciosSucursales(codigo);
    }
    data::Query precios(&c);
    precios.SetSQL("SELECT cod_articulo FROM articulos_precios_variables WHERE cod_articulo = " + data::Quote(codigo));
    if (precios.Open() && !precios.IsEmpty() &&
        PreguntaSN(0, verbo + " promoción " + promocion + " a todos los precios variables de este artículo ?", ui::Answer::Yes)) {
        asigna("UPDATE articulos_precios_variables SET  cod_promocion=" + data::Quote(promocion) +
               " WHERE cod_articulo = " + data::Quote(codigo));
        if (qryPrecioVariable->Active()) {
            qryPrecioVariable->Close();
            qryPrecioVariable->Open();
        }
    }
}
