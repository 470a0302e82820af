#pragma once
// The checks of the article form as functions of the values typed and a few
// look-ups: the article's header before it is saved, and each row of the
// satellite grids before it is posted. They show nothing and write nothing;
// the form shows the message, moves the cursor and cancels or deletes the
// row as the result says. The look-ups are plain functions so that a table
// of cases can answer them.
#include <QString>
#include <functional>

// --- the article ------------------------------------------------------------------

// Where the focus goes after a refused article.
enum class CampoArticulo {
    Ninguno, Codigo, DescripcionCorta, DescripcionLarga, Departamento, DiasEntrega,
    CodigoBarras, CodigoAlterno, Moneda, Promocion, PromocionFija
};

struct DatosArticulo {
    bool alta = false;                 // adding (else changing)
    QString codigo;
    QString separador;                 // generales.separador_articulos, as stored
    QString descripcionCorta, descripcionLarga;
    int indiceDepartamento = 0;        // 0: no department chosen (blank first item)
    QString iva;                       // the IVA text the department gave
    int diasEntrega = 0;
    QString codigoBarras, codigoAlterno, moneda, promocion, promocionFija;
};

struct ConsultasArticulo {
    // Another article holding that barcode (any branch) / alternate code; "" none.
    std::function<QString(const QString& articulo, const QString& barras)> articuloConBarras;
    std::function<QString(const QString& articulo, const QString& alterno)> articuloConAlterno;
    std::function<bool(const QString& pago)> existeFormaPago;
    std::function<bool(const QString& articulo)> existeArticulo;
    std::function<bool(const QString& promocion)> existePromocion;
    // The long description of the article of that code; "" when none.
    std::function<QString(const QString& articulo)> descripcionArticulo;
};

struct FallaArticulo {
    QString mensaje;                   // empty: the article may be saved
    CampoArticulo campo = CampoArticulo::Ninguno;
    bool vaciaCampo = false;           // the field named is emptied
    bool Falla() const { return !mensaje.isEmpty(); }
};

// The messages of the checks the catalogue base runs itself for the form
// (required fields, the code already registered: %1 the code).
inline constexpr const char* kArticuloSinCodigo = "Debe seleccionar el código del artículo.";
inline constexpr const char* kArticuloSinDescripcionCorta = "Debe registrar la Descripción corta.";
inline constexpr const char* kArticuloSinDescripcionLarga = "Debe registrar la Descripción larga.";
inline constexpr const char* kArticuloRegistrado = "El artículo: %1, ya se encuentra registrado.";

// The form's own checks, each a rule of its save in this order among the
// base's (required fields, the code already registered): the failure, or
// an empty FallaArticulo.
using RevisionArticulo = FallaArticulo (*)(const DatosArticulo&, const ConsultasArticulo&);
FallaArticulo RevisaSeparadorArticulo(const DatosArticulo& a, const ConsultasArticulo& c);
FallaArticulo RevisaDepartamentoArticulo(const DatosArticulo& a, const ConsultasArticulo& c);
FallaArticulo RevisaIvaArticulo(const DatosArticulo& a, const ConsultasArticulo& c);
FallaArticulo RevisaDiasEntregaArticulo(const DatosArticulo& a, const ConsultasArticulo& c);
FallaArticulo RevisaBarrasArticulo(const DatosArticulo& a, const ConsultasArticulo& c);
FallaArticulo RevisaAlternoArticulo(const DatosArticulo& a, const ConsultasArticulo& c);
FallaArticulo RevisaMonedaArticulo(const DatosArticulo& a, const ConsultasArticulo& c);
FallaArticulo RevisaPromocionArticulo(const DatosArticulo& a, const ConsultasArticulo& c);
FallaArticulo RevisaPromocionFijaArticulo(const DatosArticulo& a, const ConsultasArticulo& c);

// The check of the delivery days when the box is left (with a comma).
QString ValidaDiasEntregaAlSalir(int dias);

// --- grid rows ---------------------------------------------------------------------

// What becomes of a refused row.
enum class AccionRenglon { Ninguna, Cancela, Borra };

struct ResultadoRenglon {
    bool ok = true;
    QString mensaje;                   // empty with !ok: refused silently
    QString columna;                   // field the cursor goes to
    AccionRenglon accion = AccionRenglon::Ninguna;
};

// Kit row before post.
struct RenglonComponente {
    QString articulo;                  // the kit
    QString separador;
    QString componente, atributo1, atributo2;
    double cantidad = 1;
    bool insertando = false;
};
struct ConsultasComponente {
    std::function<bool(const QString& codigo, const QString& a1, const QString& a2)> existeArticulo;
    std::function<bool(const QString& kit, const QString& comp, const QString& a1, const QString& a2)>
        existeComponente;
    std::function<bool(const QString& articulo)> usaBascula;
};
// The key split out of a component typed with its attributes comes back in r.
ResultadoRenglon ValidaComponente(RenglonComponente& r, const ConsultasComponente& c);

// A component typed or chosen.
struct ComponenteCapturado {
    QString articulo;                  // the kit
    QString componente;                // as typed
    QString previo;                    // component at the last calculation
    bool desdeBoton = false;
    double cantidad = 1;
    double precio = 0;
};
struct ArticuloResuelto {
    bool ok = false;
    QString error;                     // why not
    QString llave;                     // full key (code + attributes)
    QString descripcionLarga;
    double precioVenta = 0;
    bool usaBascula = false;
};
struct ConsultasCapturado {
    std::function<ArticuloResuelto(const QString& codigo)> resuelve;   // barcode, code, alternate
    std::function<void(const QString& llave, QString& codigo, QString& a1, QString& a2)> separa;
};
struct ResultadoCapturado {
    ResultadoRenglon resultado;
    bool cambia = false;               // the row takes the values below
    QString componente, atributo1, atributo2, descripcion;
    double precio = 0;
};
ResultadoCapturado ValidaComponenteCapturado(const ComponenteCapturado& r, const ConsultasCapturado& c);

// Supplier row before post.
struct RenglonProveedor {
    QString articulo, proveedor, estatus;
    bool insertando = false;
};
struct ConsultasProveedor {
    std::function<bool(const QString& proveedor)> existeProveedor;
    std::function<bool(const QString& proveedor, const QString& articulo)> existeProveedorArticulo;
};
ResultadoRenglon ValidaProveedor(const RenglonProveedor& r, const ConsultasProveedor& c);
// A status typed or picked: a word of the list ("Descontinuado") is its first
// letter; anything else is kept upper-cased.
QString EstatusProveedor(const QString& texto);

// Variable-price row before post.
struct RenglonPrecioVariable {
    QString articulo, atributo1, atributo2, sucursal, promocion;
    int cliente = 0, grupo = 0;
    double cantidadMinima = 0, cantidadMaxima = 0;
    double precio = 0, proximoPrecio = 0;
    bool insertando = false;
    bool usaAtributo1 = false, usaAtributo2 = false;   // the article's axes
    QString tituloAtributo1 = QStringLiteral("Atributo1"), tituloAtributo2 = QStringLiteral("Atributo2");
    QString sucursalActual;            // gSucursal
    bool clientesCentralizados = false;
    QString sucursalClientes;
    QString sucCliente;                // out: the customer's branch
};
struct ConsultasPrecioVariable {
    std::function<bool(const QString& art, const QString& a1, const QString& a2, const QString& suc)>
        existeArticuloSucursal;
    std::function<bool(const QString& sucursal)> existeSucursal;
    std::function<bool(int cliente, const QString& sucursal)> existeCliente;
    std::function<bool(int grupo)> existeGrupo;
    std::function<bool(const QString& promocion)> existePromocion;
    std::function<bool(const RenglonPrecioVariable& r)> existePrecio;
};
ResultadoRenglon ValidaPrecioVariable(RenglonPrecioVariable& r, const ConsultasPrecioVariable& c);

// Serial-number row before post.
struct RenglonSerie {
    QString articulo, numero, disponible;
    bool insertando = false;
};
ResultadoRenglon ValidaSerie(const RenglonSerie& r,
                             const std::function<bool(const QString& art, const QString& serie)>& existeSerie);

// Substance row before post.
struct RenglonSustancia {
    QString articulo, sustancia;
    bool insertando = false;
};
struct ConsultasSustancia {
    std::function<bool(const QString& sustancia)> existeSustancia;
    std::function<bool(const QString& sustancia, const QString& articulo)> existeSustanciaArticulo;
};
ResultadoRenglon ValidaSustancia(const RenglonSustancia& r, const ConsultasSustancia& c);

// --- the picture -------------------------------------------------------------------
// The picture files of an article inside the pictures folder (.bmp, then
// .jpg); none for a code that could leave the folder ("/", "\", "..").
QStringList ArchivosImagenArticulo(const QString& carpeta, const QString& codigo);
