-- Corvanta: tablas, indices y vistas de la base de datos (SQL Server).
-- Generado por tools/GeneraEsquema a partir de installer/schema/*.tbl; no se edita a mano.
-- Cada lote termina en una linea GO.

CREATE TABLE [articulos_maestro] (
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_cod_articulo] DEFAULT (''),
  [cod_alterno] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_cod_alterno] DEFAULT (''),
  [descripcion_corta] varchar(30) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_descripcion_corta] DEFAULT (''),
  [descripcion_larga] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_descripcion_larga] DEFAULT (''),
  [cod_provedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_cod_provedor] DEFAULT (''),
  [cod_cate1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_cod_cate1] DEFAULT (''),
  [cod_cate2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_cod_cate2] DEFAULT (''),
  [cod_cate3] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_cod_cate3] DEFAULT (''),
  [cod_cate4] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_cod_cate4] DEFAULT (''),
  [cod_cate5] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_cod_cate5] DEFAULT (''),
  [cod_cate6] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_cod_cate6] DEFAULT (''),
  [cod_subcate1] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_cod_subcate1] DEFAULT (''),
  [cod_subcate2] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_cod_subcate2] DEFAULT (''),
  [cod_iva] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_cod_iva] DEFAULT (''),
  [cod_ieps] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_cod_ieps] DEFAULT (''),
  [inventariable] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_inventariable] DEFAULT (''),
  [cobro_minimo] float NOT NULL CONSTRAINT [DF_articulos_maestro_cobro_minimo] DEFAULT (0),
  [moneda] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_moneda] DEFAULT (''),
  [usa_bascula] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_usa_bascula] DEFAULT (''),
  [donde_se_vende] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_donde_se_vende] DEFAULT (''),
  [tiene_componentes] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_tiene_componentes] DEFAULT (''),
  [aparta_paga_todo] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_aparta_paga_todo] DEFAULT (''),
  [pide_observaciones] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_pide_observaciones] DEFAULT (''),
  [dias_entrega] smallint NOT NULL CONSTRAINT [DF_articulos_maestro_dias_entrega] DEFAULT (0),
  [factor_unidades] smallint NOT NULL CONSTRAINT [DF_articulos_maestro_factor_unidades] DEFAULT (0),
  [recicla_existencia] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_recicla_existencia] DEFAULT (''),
  [cod_impresora] varchar(2) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_cod_impresora] DEFAULT (''),
  [udes_entrada] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_udes_entrada] DEFAULT (''),
  [udes_salida] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_udes_salida] DEFAULT (''),
  [factor_udes_entrada] smallint NOT NULL CONSTRAINT [DF_articulos_maestro_factor_udes_entrada] DEFAULT (0),
  [traspasable] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_traspasable] DEFAULT (''),
  [pide_numero_serie] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_pide_numero_serie] DEFAULT (''),
  [impide_venta_bajo_costo] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_impide_venta_bajo_costo] DEFAULT (''),
  [puntos_otorga] smallint NOT NULL CONSTRAINT [DF_articulos_maestro_puntos_otorga] DEFAULT (0),
  [modificado] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_modificado] DEFAULT (''),
  [aplica_descuento_clientes] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_aplica_descuento_clientes] DEFAULT (''),
  [activo] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_activo] DEFAULT (''),
  [observaciones] varchar(255) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_observaciones] DEFAULT (''),
  [tipo_articulo] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_maestro_tipo_articulo] DEFAULT ('N'),
  CONSTRAINT [PK_articulos_maestro] PRIMARY KEY CLUSTERED ([cod_articulo])
)
GO
CREATE INDEX [IX_articulos_maestro_alterno] ON [articulos_maestro] ([cod_alterno])
GO

CREATE TABLE [articulos_existencias] (
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_existencias_cod_articulo] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_existencias_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_existencias_cod_atributo2] DEFAULT (''),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_existencias_sucursal] DEFAULT (''),
  [cod_barras] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_existencias_cod_barras] DEFAULT (''),
  [existencia] float NOT NULL CONSTRAINT [DF_articulos_existencias_existencia] DEFAULT (0),
  [piezas_por_empaque] smallint NOT NULL CONSTRAINT [DF_articulos_existencias_piezas_por_empaque] DEFAULT (1),
  [fecha_hora_actualizacion] datetime NOT NULL CONSTRAINT [DF_articulos_existencias_fecha_hora_actualizacion] DEFAULT ('01/01/1900 00:00:00'),
  [fecha_ultima_entrada] datetime NOT NULL CONSTRAINT [DF_articulos_existencias_fecha_ultima_entrada] DEFAULT ('01/01/1900 00:00:00'),
  [fecha_ultima_salida] datetime NOT NULL CONSTRAINT [DF_articulos_existencias_fecha_ultima_salida] DEFAULT ('01/01/1900 00:00:00'),
  [fecha_inv_inicial] datetime NOT NULL CONSTRAINT [DF_articulos_existencias_fecha_inv_inicial] DEFAULT ('01/01/1900 00:00:00'),
  [inventario_inicial] float NOT NULL CONSTRAINT [DF_articulos_existencias_inventario_inicial] DEFAULT (0),
  [costo_ultima_entrada] float NOT NULL CONSTRAINT [DF_articulos_existencias_costo_ultima_entrada] DEFAULT (0),
  [costo_promedio] float NOT NULL CONSTRAINT [DF_articulos_existencias_costo_promedio] DEFAULT (0),
  [costo_promedio_inicial] float NOT NULL CONSTRAINT [DF_articulos_existencias_costo_promedio_inicial] DEFAULT (0),
  [costo_reposicion] float NOT NULL CONSTRAINT [DF_articulos_existencias_costo_reposicion] DEFAULT (0),
  [precio_venta] float NOT NULL CONSTRAINT [DF_articulos_existencias_precio_venta] DEFAULT (0),
  [cod_promocion] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_existencias_cod_promocion] DEFAULT (''),
  [minimo] float NOT NULL CONSTRAINT [DF_articulos_existencias_minimo] DEFAULT (0),
  [maximo] float NOT NULL CONSTRAINT [DF_articulos_existencias_maximo] DEFAULT (0),
  [reorden] float NOT NULL CONSTRAINT [DF_articulos_existencias_reorden] DEFAULT (0),
  [loc_fisica1] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_existencias_loc_fisica1] DEFAULT (''),
  [loc_fisica2] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_existencias_loc_fisica2] DEFAULT (''),
  [cod_promocion_fija] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_existencias_cod_promocion_fija] DEFAULT (''),
  [fecha_ultima_venta] datetime NOT NULL CONSTRAINT [DF_articulos_existencias_fecha_ultima_venta] DEFAULT ('01/01/1900 00:00:00'),
  [fecha_ultima_compra] datetime NOT NULL CONSTRAINT [DF_articulos_existencias_fecha_ultima_compra] DEFAULT ('01/01/1900 00:00:00'),
  [fecha_ultimo_cambio_precio] datetime NOT NULL CONSTRAINT [DF_articulos_existencias_fecha_ultimo_cambio_precio] DEFAULT ('01/01/1900 00:00:00'),
  CONSTRAINT [PK_articulos_existencias] PRIMARY KEY CLUSTERED ([cod_articulo], [sucursal], [cod_atributo1], [cod_atributo2])
)
GO
CREATE INDEX [IX_articulos_existencias_barras] ON [articulos_existencias] ([cod_barras], [sucursal])
GO

CREATE TABLE [articulos_componentes] (
  [cod_articulo_base] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_componentes_cod_articulo_base] DEFAULT (''),
  [cod_componente] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_componentes_cod_componente] DEFAULT (''),
  [cod_compo_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_componentes_cod_compo_atributo1] DEFAULT (''),
  [cod_compo_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_componentes_cod_compo_atributo2] DEFAULT (''),
  [cantidad] float NOT NULL CONSTRAINT [DF_articulos_componentes_cantidad] DEFAULT (0),
  [precio] float NOT NULL CONSTRAINT [DF_articulos_componentes_precio] DEFAULT (0),
  CONSTRAINT [PK_articulos_componentes] PRIMARY KEY CLUSTERED ([cod_articulo_base], [cod_componente], [cod_compo_atributo1], [cod_compo_atributo2])
)
GO
CREATE INDEX [IX_articulos_componentes_componente] ON [articulos_componentes] ([cod_componente])
GO

CREATE TABLE [provedores_costos] (
  [cod_articulo_base] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_costos_cod_articulo_base] DEFAULT (''),
  [cod_provedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_costos_cod_provedor] DEFAULT (''),
  [ultimo_costo] float NOT NULL CONSTRAINT [DF_provedores_costos_ultimo_costo] DEFAULT (0),
  [cod_articulo_provedor] varchar(8) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_costos_cod_articulo_provedor] DEFAULT (''),
  [estatus] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_costos_estatus] DEFAULT (''),
  CONSTRAINT [PK_provedores_costos] PRIMARY KEY CLUSTERED ([cod_articulo_base], [cod_provedor])
)
GO

CREATE TABLE [articulos_precios_variables] (
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_precios_variables_cod_articulo] DEFAULT (''),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_precios_variables_sucursal] DEFAULT (''),
  [num_grupo_clientes] int NOT NULL CONSTRAINT [DF_articulos_precios_variables_num_grupo_clientes] DEFAULT (0),
  [num_cliente] int NOT NULL CONSTRAINT [DF_articulos_precios_variables_num_cliente] DEFAULT (0),
  [suc_cliente] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_precios_variables_suc_cliente] DEFAULT (''),
  [cantidad_minima] float NOT NULL CONSTRAINT [DF_articulos_precios_variables_cantidad_minima] DEFAULT (0),
  [cantidad_maxima] float NOT NULL CONSTRAINT [DF_articulos_precios_variables_cantidad_maxima] DEFAULT (0),
  [precio_venta] float NOT NULL CONSTRAINT [DF_articulos_precios_variables_precio_venta] DEFAULT (0),
  [proximo_precio] float NOT NULL CONSTRAINT [DF_articulos_precios_variables_proximo_precio] DEFAULT (0),
  [fecha_hora_nuevo_precio] datetime NOT NULL CONSTRAINT [DF_articulos_precios_variables_fecha_hora_nuevo_precio] DEFAULT ('01/01/1900 00:00:00'),
  [cod_promocion] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_precios_variables_cod_promocion] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_precios_variables_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_precios_variables_cod_atributo2] DEFAULT (''),
  CONSTRAINT [PK_articulos_precios_variables] PRIMARY KEY CLUSTERED ([cod_articulo], [cod_atributo1], [cod_atributo2], [sucursal], [num_cliente], [num_grupo_clientes], [cantidad_minima])
)
GO

CREATE TABLE [articulos_series] (
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_series_cod_articulo] DEFAULT (''),
  [numero_serie] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_series_numero_serie] DEFAULT (''),
  [id_venta] int NOT NULL CONSTRAINT [DF_articulos_series_id_venta] DEFAULT (0),
  [id_pedido] int NOT NULL CONSTRAINT [DF_articulos_series_id_pedido] DEFAULT (0),
  [disponible] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_series_disponible] DEFAULT (''),
  [num_pedimento] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_series_num_pedimento] DEFAULT (''),
  [aduana] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_series_aduana] DEFAULT (''),
  [fecha_entrada] datetime NOT NULL CONSTRAINT [DF_articulos_series_fecha_entrada] DEFAULT ('01/01/1900 00:00:00'),
  [info_adicional] varchar(30) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_series_info_adicional] DEFAULT (''),
  CONSTRAINT [PK_articulos_series] PRIMARY KEY CLUSTERED ([cod_articulo], [numero_serie])
)
GO

CREATE TABLE [sustancias_activas] (
  [codigo_sustancia] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sustancias_activas_codigo_sustancia] DEFAULT (''),
  [nombre_sustancia] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sustancias_activas_nombre_sustancia] DEFAULT (''),
  CONSTRAINT [PK_sustancias_activas] PRIMARY KEY CLUSTERED ([codigo_sustancia])
)
GO

CREATE TABLE [articulos_genericos] (
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_genericos_cod_articulo] DEFAULT (''),
  [codigo_sustancia] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_genericos_codigo_sustancia] DEFAULT (''),
  [cantidad] float NOT NULL CONSTRAINT [DF_articulos_genericos_cantidad] DEFAULT (0),
  [unidades] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_genericos_unidades] DEFAULT (''),
  CONSTRAINT [PK_articulos_genericos] PRIMARY KEY CLUSTERED ([cod_articulo], [codigo_sustancia])
)
GO

CREATE TABLE [conteos_maestro] (
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_conteos_maestro_sucursal] DEFAULT (''),
  [fecha] datetime NOT NULL CONSTRAINT [DF_conteos_maestro_fecha] DEFAULT ('01/01/1900 00:00:00'),
  [conteo] tinyint NOT NULL CONSTRAINT [DF_conteos_maestro_conteo] DEFAULT (0),
  [estatus] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_conteos_maestro_estatus] DEFAULT (''),
  [cod_movimiento] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_conteos_maestro_cod_movimiento] DEFAULT (''),
  CONSTRAINT [PK_conteos_maestro] PRIMARY KEY CLUSTERED ([sucursal], [fecha], [conteo])
)
GO

CREATE TABLE [conteos_detalle] (
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_conteos_detalle_sucursal] DEFAULT (''),
  [fecha] datetime NOT NULL CONSTRAINT [DF_conteos_detalle_fecha] DEFAULT ('01/01/1900 00:00:00'),
  [conteo] tinyint NOT NULL CONSTRAINT [DF_conteos_detalle_conteo] DEFAULT (0),
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_conteos_detalle_cod_articulo] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_conteos_detalle_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_conteos_detalle_cod_atributo2] DEFAULT (''),
  [cantidad] float NOT NULL CONSTRAINT [DF_conteos_detalle_cantidad] DEFAULT (0),
  [loc_fisica1] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_conteos_detalle_loc_fisica1] DEFAULT (''),
  [loc_fisica2] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_conteos_detalle_loc_fisica2] DEFAULT (''),
  [usuario] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_conteos_detalle_usuario] DEFAULT (''),
  [existencia] float NOT NULL CONSTRAINT [DF_conteos_detalle_existencia] DEFAULT (0),
  [autoinc] int IDENTITY(1,1) NOT NULL,
  CONSTRAINT [PK_conteos_detalle] PRIMARY KEY CLUSTERED ([sucursal], [fecha], [conteo], [cod_articulo], [cod_atributo1], [cod_atributo2])
)
GO
CREATE INDEX [IX_conteos_detalle] ON [conteos_detalle] ([autoinc])
GO

CREATE TABLE [cambios_costos_maestro] (
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cambios_costos_maestro_sucursal] DEFAULT (''),
  [fecha_cambio] datetime NOT NULL CONSTRAINT [DF_cambios_costos_maestro_fecha_cambio] DEFAULT ('01/01/1900 00:00:00'),
  [cod_provedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cambios_costos_maestro_cod_provedor] DEFAULT (''),
  [estatus_costos] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cambios_costos_maestro_estatus_costos] DEFAULT (''),
  [estatus_precios] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cambios_costos_maestro_estatus_precios] DEFAULT (''),
  CONSTRAINT [PK_cambios_costos_maestro] PRIMARY KEY CLUSTERED ([sucursal], [fecha_cambio], [cod_provedor])
)
GO

CREATE TABLE [cambios_costos_detalle] (
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cambios_costos_detalle_sucursal] DEFAULT (''),
  [fecha_cambio] datetime NOT NULL CONSTRAINT [DF_cambios_costos_detalle_fecha_cambio] DEFAULT ('01/01/1900 00:00:00'),
  [cod_provedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cambios_costos_detalle_cod_provedor] DEFAULT (''),
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cambios_costos_detalle_cod_articulo] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cambios_costos_detalle_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cambios_costos_detalle_cod_atributo2] DEFAULT (''),
  [num_grupo_clientes] int NOT NULL CONSTRAINT [DF_cambios_costos_detalle_num_grupo_clientes] DEFAULT (0),
  [num_cliente] int NOT NULL CONSTRAINT [DF_cambios_costos_detalle_num_cliente] DEFAULT (0),
  [suc_cliente] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cambios_costos_detalle_suc_cliente] DEFAULT (''),
  [cantidad_minima] float NOT NULL CONSTRAINT [DF_cambios_costos_detalle_cantidad_minima] DEFAULT (0),
  [cantidad_maxima] float NOT NULL CONSTRAINT [DF_cambios_costos_detalle_cantidad_maxima] DEFAULT (0),
  [nuevo_costo_actualizacion] float NOT NULL CONSTRAINT [DF_cambios_costos_detalle_nuevo_costo_actualizacion] DEFAULT (0),
  [nuevo_precio_venta] float NOT NULL CONSTRAINT [DF_cambios_costos_detalle_nuevo_precio_venta] DEFAULT (0),
  [costo_anterior] float NOT NULL CONSTRAINT [DF_cambios_costos_detalle_costo_anterior] DEFAULT (0),
  [precio_anterior] float NOT NULL CONSTRAINT [DF_cambios_costos_detalle_precio_anterior] DEFAULT (0),
  [cod_promocion] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cambios_costos_detalle_cod_promocion] DEFAULT (''),
  [ptje_utilidad] float NOT NULL CONSTRAINT [DF_cambios_costos_detalle_ptje_utilidad] DEFAULT (0),
  [autoinc] int IDENTITY(1,1) NOT NULL,
  CONSTRAINT [PK_cambios_costos_detalle] PRIMARY KEY CLUSTERED ([sucursal], [fecha_cambio], [cod_provedor], [cod_articulo], [cod_atributo1], [cod_atributo2], [num_grupo_clientes], [num_cliente], [suc_cliente], [cantidad_minima])
)
GO
CREATE INDEX [IX_cambios_costos_detalle] ON [cambios_costos_detalle] ([autoinc])
GO

CREATE TABLE [cambios_costos_aplicados] (
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cambios_costos_aplicados_sucursal] DEFAULT (''),
  [fecha_cambio] datetime NOT NULL CONSTRAINT [DF_cambios_costos_aplicados_fecha_cambio] DEFAULT ('01/01/1900 00:00:00'),
  [cod_provedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cambios_costos_aplicados_cod_provedor] DEFAULT (''),
  CONSTRAINT [PK_cambios_costos_aplicados] PRIMARY KEY CLUSTERED ([sucursal], [fecha_cambio], [cod_provedor])
)
GO

CREATE TABLE [sucursales] (
  [id_sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_id_sucursal] DEFAULT (''),
  [nombre] varchar(30) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_nombre] DEFAULT (''),
  [direccion] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_direccion] DEFAULT (''),
  [colonia] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_colonia] DEFAULT (''),
  [ciudad] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_ciudad] DEFAULT (''),
  [codigo_postal] varchar(5) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_codigo_postal] DEFAULT (''),
  [telefono] varchar(15) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_telefono] DEFAULT (''),
  [cuenta_poliza] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cuenta_poliza] DEFAULT (''),
  [op_entrada_traspaso] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_op_entrada_traspaso] DEFAULT (''),
  [op_salida_traspaso] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_op_salida_traspaso] DEFAULT (''),
  [anexar_sucursal_a_traspasos] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_anexar_sucursal_a_traspasos] DEFAULT (''),
  [usuario] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_usuario] DEFAULT (''),
  [clave] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_clave] DEFAULT (''),
  [servidor] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_servidor] DEFAULT (''),
  [base_datos] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_base_datos] DEFAULT (''),
  [provider] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_provider] DEFAULT (''),
  [usuario_conexion_vpn] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_usuario_conexion_vpn] DEFAULT (''),
  [clave_conexion_vpn] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_clave_conexion_vpn] DEFAULT (''),
  [nombre_conexion_vpn] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_nombre_conexion_vpn] DEFAULT (''),
  [anexar_caja_a_nombre_vpn] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_anexar_caja_a_nombre_vpn] DEFAULT (''),
  [id_cliente] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_id_cliente] DEFAULT (''),
  [email] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_email] DEFAULT (''),
  [delegacion] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_delegacion] DEFAULT (''),
  [monedero_usuario] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_monedero_usuario] DEFAULT (''),
  [monedero_password] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_monedero_password] DEFAULT (''),
  [monedero_url] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_monedero_url] DEFAULT (''),
  [autbanco_formato] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_autbanco_formato] DEFAULT (''),
  [autbanco_directorio] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_autbanco_directorio] DEFAULT (''),
  [autbanco_programa] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_autbanco_programa] DEFAULT (''),
  [autbanco_pagos] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_autbanco_pagos] DEFAULT (''),
  [cfd_pac] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_pac] DEFAULT (''),
  [cfd_version] varchar(5) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_version] DEFAULT (''),
  [cfd_usuario_pac] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_usuario_pac] DEFAULT (''),
  [cfd_password_pac] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_password_pac] DEFAULT (''),
  [cfd_url_pac] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_url_pac] DEFAULT (''),
  [cfd_ano_aprobacion] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_ano_aprobacion] DEFAULT (''),
  [cfd_num_aprobacion] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_num_aprobacion] DEFAULT (''),
  [cfd_archivo_cbb] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_archivo_cbb] DEFAULT (''),
  [cfd_archivo_logo_rfc] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_archivo_logo_rfc] DEFAULT (''),
  [cfd_servidor_correo] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_servidor_correo] DEFAULT (''),
  [cfd_puerto_correo] int NOT NULL CONSTRAINT [DF_sucursales_cfd_puerto_correo] DEFAULT (0),
  [cfd_remitente_correo] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_remitente_correo] DEFAULT (''),
  [cfd_password_cer] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_password_cer] DEFAULT (''),
  [cfd_archivo_cer] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_archivo_cer] DEFAULT (''),
  [cfd_archivo_key] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_archivo_key] DEFAULT (''),
  [cfd_directorio_archivos] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_directorio_archivos] DEFAULT (''),
  [cfd_usuario_correo] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_usuario_correo] DEFAULT (''),
  [cfd_password_correo] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_password_correo] DEFAULT (''),
  [cfd_copia_correo] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_copia_correo] DEFAULT (''),
  [cfd_solicita_respuesta_correo] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_sucursales_cfd_solicita_respuesta_correo] DEFAULT ('N'),
  CONSTRAINT [PK_sucursales] PRIMARY KEY CLUSTERED ([id_sucursal])
)
GO

CREATE TABLE [movimientos_tipos] (
  [codigo_movimiento] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_codigo_movimiento] DEFAULT (''),
  [descripcion] varchar(30) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_descripcion] DEFAULT (''),
  [tipo_de_operacion] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_tipo_de_operacion] DEFAULT (''),
  [tipo_movim] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_tipo_movim] DEFAULT (''),
  [afecta_costos] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_afecta_costos] DEFAULT (''),
  [pide_provedor] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_pide_provedor] DEFAULT (''),
  [requiere_autorizacion] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_requiere_autorizacion] DEFAULT (''),
  [tipo_moneda_factura] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_tipo_moneda_factura] DEFAULT (''),
  [salida_sin_pago] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_salida_sin_pago] DEFAULT (''),
  [pide_codigo_barras] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_pide_codigo_barras] DEFAULT (''),
  [pedir_cliente] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_pedir_cliente] DEFAULT (''),
  [permite_alta_cliente] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_permite_alta_cliente] DEFAULT (''),
  [un_consumo_x_cliente] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_un_consumo_x_cliente] DEFAULT (''),
  [afectar_estado_cliente] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_afectar_estado_cliente] DEFAULT (''),
  [afectar_saldo_cliente] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_afectar_saldo_cliente] DEFAULT (''),
  [pide_vendedor] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_pide_vendedor] DEFAULT (''),
  [con_autorizacion_vendedor] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_con_autorizacion_vendedor] DEFAULT (''),
  [recupera_mismo_vendedor] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_recupera_mismo_vendedor] DEFAULT (''),
  [ticket_o_factura] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_ticket_o_factura] DEFAULT (''),
  [serie_facturacion] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_serie_facturacion] DEFAULT (''),
  [formato_impresion] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_formato_impresion] DEFAULT (''),
  [puerto_impresion_factura] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_puerto_impresion_factura] DEFAULT (''),
  [numero_copias_a_imprimir] smallint NOT NULL CONSTRAINT [DF_movimientos_tipos_numero_copias_a_imprimir] DEFAULT (0),
  [tipo_recibo_impresion] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_tipo_recibo_impresion] DEFAULT (''),
  [imprime_total_con_letras] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_imprime_total_con_letras] DEFAULT (''),
  [imprime_domicilio_fiscal] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_imprime_domicilio_fiscal] DEFAULT (''),
  [imprime_domicilio_sucursal] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_imprime_domicilio_sucursal] DEFAULT (''),
  [imprime_logo_empresa] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_imprime_logo_empresa] DEFAULT (''),
  [imprimir_leyendas_ahorro] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_imprimir_leyendas_ahorro] DEFAULT (''),
  [desglosa_impuestos] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_desglosa_impuestos] DEFAULT (''),
  [imp_obsequios_factura] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_imp_obsequios_factura] DEFAULT (''),
  [importe_minimo_apartado] float NOT NULL CONSTRAINT [DF_movimientos_tipos_importe_minimo_apartado] DEFAULT (0),
  [ptje_minimo_pago_apartado] float NOT NULL CONSTRAINT [DF_movimientos_tipos_ptje_minimo_pago_apartado] DEFAULT (0),
  [termina_ordenes_en_ventas] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_termina_ordenes_en_ventas] DEFAULT (''),
  [agrega_componentes_ordenes] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_agrega_componentes_ordenes] DEFAULT (''),
  [pide_numero_orden_alterno] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_pide_numero_orden_alterno] DEFAULT (''),
  [forma_de_endosar] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_forma_de_endosar] DEFAULT (''),
  [columnas_endoso] smallint NOT NULL CONSTRAINT [DF_movimientos_tipos_columnas_endoso] DEFAULT (0),
  [leyenda_endoso_arriba] varchar(40) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_leyenda_endoso_arriba] DEFAULT (''),
  [leyenda_endoso_abajo] varchar(40) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_leyenda_endoso_abajo] DEFAULT (''),
  [pide_tarjeta_bancaria] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_pide_tarjeta_bancaria] DEFAULT (''),
  [pos_lectura_ini] smallint NOT NULL CONSTRAINT [DF_movimientos_tipos_pos_lectura_ini] DEFAULT (0),
  [pos_lectura_fin] smallint NOT NULL CONSTRAINT [DF_movimientos_tipos_pos_lectura_fin] DEFAULT (0),
  [numero_tarjeta_valida] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_numero_tarjeta_valida] DEFAULT (''),
  [codigo_pago_bancario] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_codigo_pago_bancario] DEFAULT (''),
  [ptje_transferir_a_pago] float NOT NULL CONSTRAINT [DF_movimientos_tipos_ptje_transferir_a_pago] DEFAULT (0),
  [maximo_porcentaje_descuento] smallint NOT NULL CONSTRAINT [DF_movimientos_tipos_maximo_porcentaje_descuento] DEFAULT (0),
  [limite_descuento_clave] smallint NOT NULL CONSTRAINT [DF_movimientos_tipos_limite_descuento_clave] DEFAULT (0),
  [limite_bonifica_clave] smallint NOT NULL CONSTRAINT [DF_movimientos_tipos_limite_bonifica_clave] DEFAULT (0),
  [muestra_descuentos] smallint NOT NULL CONSTRAINT [DF_movimientos_tipos_muestra_descuentos] DEFAULT (0),
  [aplicar_mejor_descuento] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_aplicar_mejor_descuento] DEFAULT (''),
  [permite_modificar_articulo_registrado] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_permite_modificar_articulo_registrado] DEFAULT (''),
  [cuenta_poliza] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_cuenta_poliza] DEFAULT (''),
  [con_cifra_control] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_con_cifra_control] DEFAULT (''),
  [imprime_recibo_movimiento] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_imprime_recibo_movimiento] DEFAULT (''),
  [pedir_observaciones] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_pedir_observaciones] DEFAULT (''),
  [articulos_restringidos] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_articulos_restringidos] DEFAULT (''),
  [considera_en_factura_findia] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_considera_en_factura_findia] DEFAULT (''),
  [tipo_movim_contabilidad] varchar(2) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_tipo_movim_contabilidad] DEFAULT (''),
  [tipo_exportacion_adirace] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_tipo_exportacion_adirace] DEFAULT (''),
  [imprime_produccion] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_imprime_produccion] DEFAULT (''),
  [pedir_numero_recibo] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_pedir_numero_recibo] DEFAULT (''),
  [ptje_precio_surtido] float NOT NULL CONSTRAINT [DF_movimientos_tipos_ptje_precio_surtido] DEFAULT (0),
  [columnas_documento] smallint NOT NULL CONSTRAINT [DF_movimientos_tipos_columnas_documento] DEFAULT (0),
  [forma_asignar_puntos] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_forma_asignar_puntos] DEFAULT (''),
  [articulos_x_factura] smallint NOT NULL CONSTRAINT [DF_movimientos_tipos_articulos_x_factura] DEFAULT (0),
  [programa_impresion] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_programa_impresion] DEFAULT (''),
  [numero_copias_a_endosar] smallint NOT NULL CONSTRAINT [DF_movimientos_tipos_numero_copias_a_endosar] DEFAULT (0),
  [exporta_archivo] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_exporta_archivo] DEFAULT (''),
  [desglosar_departamentos_ffd] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_desglosar_departamentos_ffd] DEFAULT ('N'),
  [considerar_ventas_facturadas_ffd] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_considerar_ventas_facturadas_ffd] DEFAULT ('N'),
  [cliente_factura_fin_dia] int NOT NULL CONSTRAINT [DF_movimientos_tipos_cliente_factura_fin_dia] DEFAULT (0),
  [datos_cliente_imprimir] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_datos_cliente_imprimir] DEFAULT ('F'),
  [eliminar_cotizacion] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_eliminar_cotizacion] DEFAULT (''),
  [agrupar_articulos] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_agrupar_articulos] DEFAULT ('N'),
  [muestra_total_neto_ticket] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_muestra_total_neto_ticket] DEFAULT ('S'),
  [imprime_ticket_depto] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_tipos_imprime_ticket_depto] DEFAULT ('A'),
  CONSTRAINT [PK_movimientos_tipos] PRIMARY KEY CLUSTERED ([codigo_movimiento])
)
GO

CREATE TABLE [pagos] (
  [cod_pago] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_cod_pago] DEFAULT (''),
  [descripcion] varchar(30) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_descripcion] DEFAULT (''),
  [orden_despliegue] smallint NOT NULL CONSTRAINT [DF_pagos_orden_despliegue] DEFAULT (0),
  [pide_numero_doc] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_pide_numero_doc] DEFAULT (''),
  [num_digitos_doc] smallint NOT NULL CONSTRAINT [DF_pagos_num_digitos_doc] DEFAULT (0),
  [pide_autorizacion] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_pide_autorizacion] DEFAULT (''),
  [num_digitos_autoriza] smallint NOT NULL CONSTRAINT [DF_pagos_num_digitos_autoriza] DEFAULT (0),
  [pide_clave] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_pide_clave] DEFAULT (''),
  [pide_valida_doc] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_pide_valida_doc] DEFAULT (''),
  [pide_lectura_banda] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_pide_lectura_banda] DEFAULT (''),
  [es_tarjeta_credito] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_es_tarjeta_credito] DEFAULT (''),
  [es_documento] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_es_documento] DEFAULT (''),
  [puede_dar_cambio] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_puede_dar_cambio] DEFAULT (''),
  [max_ptje_cambio] float NOT NULL CONSTRAINT [DF_pagos_max_ptje_cambio] DEFAULT (0),
  [cambia_documentos] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_cambia_documentos] DEFAULT (''),
  [tipo_cambio] float NOT NULL CONSTRAINT [DF_pagos_tipo_cambio] DEFAULT (0),
  [limite_pago] float NOT NULL CONSTRAINT [DF_pagos_limite_pago] DEFAULT (0),
  [cuenta_poliza] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_cuenta_poliza] DEFAULT (''),
  [afecta_saldos] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_afecta_saldos] DEFAULT (''),
  [pide_imp_docto_corte] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_pide_imp_docto_corte] DEFAULT (''),
  [imprime_voucher] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_imprime_voucher] DEFAULT (''),
  [redime_puntos] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_redime_puntos] DEFAULT (''),
  [pide_num_docto_corte] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_pide_num_docto_corte] DEFAULT (''),
  [puntos_otorga] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_puntos_otorga] DEFAULT (''),
  [pide_password] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_pide_password] DEFAULT (''),
  [captura_permitida] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_captura_permitida] DEFAULT (''),
  [comision_bancaria] float NOT NULL CONSTRAINT [DF_pagos_comision_bancaria] DEFAULT (0),
  [tipo_pago] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_tipo_pago] DEFAULT ('N'),
  CONSTRAINT [PK_pagos] PRIMARY KEY CLUSTERED ([cod_pago])
)
GO

CREATE TABLE [pagos_restringidos] (
  [cod_pago] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_restringidos_cod_pago] DEFAULT (''),
  [cod_movimiento] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_restringidos_cod_movimiento] DEFAULT (''),
  [cantidad_dia] int NOT NULL CONSTRAINT [DF_pagos_restringidos_cantidad_dia] DEFAULT (0),
  [importe_dia] float NOT NULL CONSTRAINT [DF_pagos_restringidos_importe_dia] DEFAULT (0),
  CONSTRAINT [PK_pagos_restringidos] PRIMARY KEY CLUSTERED ([cod_pago], [cod_movimiento])
)
GO

CREATE TABLE [pagos_restringidos_clientes] (
  [num_cliente] int NOT NULL CONSTRAINT [DF_pagos_restringidos_clientes_num_cliente] DEFAULT (0),
  [suc_cliente] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_restringidos_clientes_suc_cliente] DEFAULT (''),
  [cod_pago] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pagos_restringidos_clientes_cod_pago] DEFAULT (''),
  CONSTRAINT [PK_pagos_restringidos_clientes] PRIMARY KEY CLUSTERED ([num_cliente], [suc_cliente], [cod_pago])
)
GO

CREATE TABLE [impuestos] (
  [cod_impuesto] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impuestos_cod_impuesto] DEFAULT (''),
  [descripcion] varchar(15) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impuestos_descripcion] DEFAULT (''),
  [porcentaje] float NOT NULL CONSTRAINT [DF_impuestos_porcentaje] DEFAULT (0),
  [iva_o_ieps] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impuestos_iva_o_ieps] DEFAULT (''),
  [id_fiscal] smallint NOT NULL CONSTRAINT [DF_impuestos_id_fiscal] DEFAULT (0),
  [cuenta_contable] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impuestos_cuenta_contable] DEFAULT (''),
  CONSTRAINT [PK_impuestos] PRIMARY KEY CLUSTERED ([cod_impuesto])
)
GO

CREATE TABLE [cuentas_contables] (
  [cuenta_poliza] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cuentas_contables_cuenta_poliza] DEFAULT (''),
  [descripcion] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cuentas_contables_descripcion] DEFAULT (''),
  [tipo_cuenta] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cuentas_contables_tipo_cuenta] DEFAULT (''),
  [tipo_poliza] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cuentas_contables_tipo_poliza] DEFAULT (''),
  [cuenta_transfiere1] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cuentas_contables_cuenta_transfiere1] DEFAULT (''),
  [ptje_transfiere1] float NOT NULL CONSTRAINT [DF_cuentas_contables_ptje_transfiere1] DEFAULT (0),
  [cuenta_transfiere2] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cuentas_contables_cuenta_transfiere2] DEFAULT (''),
  [ptje_transfiere2] float NOT NULL CONSTRAINT [DF_cuentas_contables_ptje_transfiere2] DEFAULT (0),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cuentas_contables_sucursal] DEFAULT (''),
  [tipo_transferencia] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cuentas_contables_tipo_transferencia] DEFAULT (''),
  CONSTRAINT [PK_cuentas_contables] PRIMARY KEY CLUSTERED ([cuenta_poliza], [sucursal])
)
GO

CREATE TABLE [motivos_devolucion] (
  [cod_motivo] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_motivos_devolucion_cod_motivo] DEFAULT (''),
  [descripcion] varchar(30) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_motivos_devolucion_descripcion] DEFAULT (''),
  CONSTRAINT [PK_motivos_devolucion] PRIMARY KEY CLUSTERED ([cod_motivo])
)
GO

CREATE TABLE [categorias_definicion] (
  [cod_definicion] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_definicion_cod_definicion] DEFAULT (''),
  [descripcion] varchar(15) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_definicion_descripcion] DEFAULT (''),
  CONSTRAINT [PK_categorias_definicion] PRIMARY KEY CLUSTERED ([cod_definicion])
)
GO

CREATE TABLE [categorias_maestro] (
  [cod_definicion] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_maestro_cod_definicion] DEFAULT (''),
  [cod_categoria] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_maestro_cod_categoria] DEFAULT (''),
  [descripcion] varchar(30) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_maestro_descripcion] DEFAULT (''),
  [cod_promocion] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_maestro_cod_promocion] DEFAULT (''),
  [cod_iva] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_maestro_cod_iva] DEFAULT (''),
  [cod_ieps] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_maestro_cod_ieps] DEFAULT (''),
  [requiere_clave] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_maestro_requiere_clave] DEFAULT (''),
  [cuenta_poliza_ventas] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_maestro_cuenta_poliza_ventas] DEFAULT (''),
  [cuenta_ingresos] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_maestro_cuenta_ingresos] DEFAULT (''),
  [cuenta_compras] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_maestro_cuenta_compras] DEFAULT (''),
  [comision] float NOT NULL CONSTRAINT [DF_categorias_maestro_comision] DEFAULT (0),
  [considerar_factura_fin_dia] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_maestro_considerar_factura_fin_dia] DEFAULT ('S'),
  CONSTRAINT [PK_categorias_maestro] PRIMARY KEY CLUSTERED ([cod_definicion], [cod_categoria])
)
GO

CREATE TABLE [categorias_corridas_maestro] (
  [cod_corrida] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_corridas_maestro_cod_corrida] DEFAULT (''),
  [descripcion] varchar(30) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_corridas_maestro_descripcion] DEFAULT (''),
  [id_atributo1] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_corridas_maestro_id_atributo1] DEFAULT (''),
  [id_atributo2] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_corridas_maestro_id_atributo2] DEFAULT (''),
  CONSTRAINT [PK_categorias_corridas_maestro] PRIMARY KEY CLUSTERED ([cod_corrida])
)
GO

CREATE TABLE [categorias_corridas_detalle] (
  [cod_corrida] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_corridas_detalle_cod_corrida] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_corridas_detalle_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_categorias_corridas_detalle_cod_atributo2] DEFAULT (''),
  CONSTRAINT [PK_categorias_corridas_detalle] PRIMARY KEY CLUSTERED ([cod_corrida], [cod_atributo1], [cod_atributo2])
)
GO

CREATE TABLE [promociones] (
  [cod_promocion] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_cod_promocion] DEFAULT (''),
  [descripcion] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_descripcion] DEFAULT (''),
  [fecha_hora_inicio] datetime NOT NULL CONSTRAINT [DF_promociones_fecha_hora_inicio] DEFAULT ('01/01/1900 00:00:00'),
  [fecha_hora_fin] datetime NOT NULL CONSTRAINT [DF_promociones_fecha_hora_fin] DEFAULT ('01/01/1900 00:00:00'),
  [verifica_solo_horas] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_verifica_solo_horas] DEFAULT (''),
  [porcentaje] float NOT NULL CONSTRAINT [DF_promociones_porcentaje] DEFAULT (0),
  [importe] float NOT NULL CONSTRAINT [DF_promociones_importe] DEFAULT (0),
  [cuantos_gratis] int NOT NULL CONSTRAINT [DF_promociones_cuantos_gratis] DEFAULT (0),
  [maximo] int NOT NULL CONSTRAINT [DF_promociones_maximo] DEFAULT (0),
  [precio_minimo] float NOT NULL CONSTRAINT [DF_promociones_precio_minimo] DEFAULT (0),
  [cantidad_origen] smallint NOT NULL CONSTRAINT [DF_promociones_cantidad_origen] DEFAULT (0),
  [cantidad_destino] smallint NOT NULL CONSTRAINT [DF_promociones_cantidad_destino] DEFAULT (0),
  [articulo_destino] varchar(34) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_articulo_destino] DEFAULT (''),
  [forma_aplicar] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_forma_aplicar] DEFAULT (''),
  [cod_artic] varchar(34) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_cod_artic] DEFAULT (''),
  [cod_prove] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_cod_prove] DEFAULT (''),
  [cod_cate1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_cod_cate1] DEFAULT (''),
  [cod_cate2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_cod_cate2] DEFAULT (''),
  [cod_cate3] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_cod_cate3] DEFAULT (''),
  [cod_cate4] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_cod_cate4] DEFAULT (''),
  [cod_cate5] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_cod_cate5] DEFAULT (''),
  [cod_cate6] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_cod_cate6] DEFAULT (''),
  [aplica_borra] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_aplica_borra] DEFAULT (''),
  [puntos_otorga] int NOT NULL CONSTRAINT [DF_promociones_puntos_otorga] DEFAULT (0),
  [id_clasifica] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_id_clasifica] DEFAULT (''),
  [cod_clasifica] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_cod_clasifica] DEFAULT (''),
  [porcentaje2] float NOT NULL CONSTRAINT [DF_promociones_porcentaje2] DEFAULT (0),
  [dias_semana] varchar(7) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_dias_semana] DEFAULT ('LMXJVSD'),
  CONSTRAINT [PK_promociones] PRIMARY KEY CLUSTERED ([cod_promocion])
)
GO

CREATE TABLE [promociones_excepciones] (
  [cod_promocion] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_excepciones_cod_promocion] DEFAULT (''),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_excepciones_sucursal] DEFAULT (''),
  CONSTRAINT [PK_promociones_excepciones] PRIMARY KEY CLUSTERED ([cod_promocion], [sucursal])
)
GO

CREATE TABLE [promociones_otorgadas] (
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_otorgadas_sucursal] DEFAULT (''),
  [cod_promocion] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_otorgadas_cod_promocion] DEFAULT (''),
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_otorgadas_cod_articulo] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_otorgadas_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_otorgadas_cod_atributo2] DEFAULT (''),
  [promociones_disponibles] int NOT NULL CONSTRAINT [DF_promociones_otorgadas_promociones_disponibles] DEFAULT (0),
  [promociones_otorgadas] int NOT NULL CONSTRAINT [DF_promociones_otorgadas_promociones_otorgadas] DEFAULT (0),
  [fecha_aplicacion] datetime NOT NULL CONSTRAINT [DF_promociones_otorgadas_fecha_aplicacion] DEFAULT ('01/01/1900 00:00:00'),
  CONSTRAINT [PK_promociones_otorgadas] PRIMARY KEY CLUSTERED ([sucursal], [cod_promocion], [cod_articulo], [cod_atributo1], [cod_atributo2])
)
GO

CREATE TABLE [promociones_fin_venta] (
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_fin_venta_sucursal] DEFAULT (''),
  [num_grupo_clientes] int NOT NULL CONSTRAINT [DF_promociones_fin_venta_num_grupo_clientes] DEFAULT (0),
  [num_cliente] int NOT NULL CONSTRAINT [DF_promociones_fin_venta_num_cliente] DEFAULT (0),
  [suc_cliente] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_fin_venta_suc_cliente] DEFAULT (''),
  [importe_venta_minimo] float NOT NULL CONSTRAINT [DF_promociones_fin_venta_importe_venta_minimo] DEFAULT (0),
  [importe_venta_maximo] float NOT NULL CONSTRAINT [DF_promociones_fin_venta_importe_venta_maximo] DEFAULT (0),
  [fecha_hora_inicio] datetime NOT NULL CONSTRAINT [DF_promociones_fin_venta_fecha_hora_inicio] DEFAULT ('01/01/1900 00:00:00'),
  [fecha_hora_fin] datetime NOT NULL CONSTRAINT [DF_promociones_fin_venta_fecha_hora_fin] DEFAULT ('01/01/1900 00:00:00'),
  [porcentaje_descuento] float NOT NULL CONSTRAINT [DF_promociones_fin_venta_porcentaje_descuento] DEFAULT (0),
  [importe_bonificacion] float NOT NULL CONSTRAINT [DF_promociones_fin_venta_importe_bonificacion] DEFAULT (0),
  [cantidad_venta_minima] int NOT NULL CONSTRAINT [DF_promociones_fin_venta_cantidad_venta_minima] DEFAULT (0),
  [cantidad_venta_maxima] int NOT NULL CONSTRAINT [DF_promociones_fin_venta_cantidad_venta_maxima] DEFAULT (0),
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_fin_venta_cod_articulo] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_fin_venta_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_fin_venta_cod_atributo2] DEFAULT (''),
  [id_categoria] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_fin_venta_id_categoria] DEFAULT (''),
  [cod_categoria] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_fin_venta_cod_categoria] DEFAULT (''),
  [cod_pago] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_fin_venta_cod_pago] DEFAULT (''),
  [cuantos_gratis] int NOT NULL CONSTRAINT [DF_promociones_fin_venta_cuantos_gratis] DEFAULT (0),
  [cod_articulo_gratis] varchar(34) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_fin_venta_cod_articulo_gratis] DEFAULT (''),
  [aplicar_con_otras_promociones] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_fin_venta_aplicar_con_otras_promociones] DEFAULT ('M'),
  [cod_pago_abono] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_promociones_fin_venta_cod_pago_abono] DEFAULT (''),
  CONSTRAINT [PK_promociones_fin_venta] PRIMARY KEY CLUSTERED ([sucursal], [num_grupo_clientes], [num_cliente], [suc_cliente], [cod_articulo], [cod_atributo1], [cod_atributo2], [id_categoria], [cod_categoria], [cod_pago], [importe_venta_minimo], [cantidad_venta_minima])
)
GO

CREATE TABLE [provedores_maestro] (
  [cod_provedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_cod_provedor] DEFAULT (''),
  [nombre] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_nombre] DEFAULT (''),
  [direccion] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_direccion] DEFAULT (''),
  [colonia] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_colonia] DEFAULT (''),
  [ciudad] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_ciudad] DEFAULT (''),
  [cod_postal] varchar(5) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_cod_postal] DEFAULT (''),
  [rfc] varchar(15) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_rfc] DEFAULT (''),
  [cuenta_poliza] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_cuenta_poliza] DEFAULT (''),
  [fax] varchar(30) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_fax] DEFAULT (''),
  [contacto1] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_contacto1] DEFAULT (''),
  [email] varchar(180) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_email] DEFAULT (''),
  [telefono] varchar(30) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_telefono] DEFAULT (''),
  [contacto2] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_contacto2] DEFAULT (''),
  [tiempo_entrega] varchar(15) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_tiempo_entrega] DEFAULT (''),
  [id_negocio] varchar(7) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_id_negocio] DEFAULT (''),
  [dias_credito] int NOT NULL CONSTRAINT [DF_provedores_maestro_dias_credito] DEFAULT (0),
  [contacto3] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_contacto3] DEFAULT (''),
  [email2] varchar(180) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_email2] DEFAULT (''),
  [email3] varchar(180) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_email3] DEFAULT (''),
  [telefono2] varchar(30) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_telefono2] DEFAULT (''),
  [telefono3] varchar(30) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_provedores_maestro_telefono3] DEFAULT (''),
  CONSTRAINT [PK_provedores_maestro] PRIMARY KEY CLUSTERED ([cod_provedor])
)
GO

CREATE TABLE [importacion_farmacias] (
  [cod_provedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_cod_provedor] DEFAULT (''),
  [mayorista] varchar(15) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_mayorista] DEFAULT (''),
  [proceso] varchar(15) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_proceso] DEFAULT (''),
  [id_negocio] varchar(7) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_id_negocio] DEFAULT (''),
  [nombre_archivo] varchar(70) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_nombre_archivo] DEFAULT (''),
  [afecta_clasificacion] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_afecta_clasificacion] DEFAULT (''),
  [afecta_descripcion] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_afecta_descripcion] DEFAULT (''),
  [afecta_costo_provedor] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_afecta_costo_provedor] DEFAULT (''),
  [aplica_descuento] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_aplica_descuento] DEFAULT (''),
  [afecta_costo_medio] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_afecta_costo_medio] DEFAULT (''),
  [afecta_costo_ultimo] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_afecta_costo_ultimo] DEFAULT (''),
  [suma_impuesto_precio] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_suma_impuesto_precio] DEFAULT (''),
  [afecta_precios_en_linea] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_afecta_precios_en_linea] DEFAULT (''),
  [genera_cambio_precios] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_genera_cambio_precios] DEFAULT (''),
  [id_agente] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_id_agente] DEFAULT (''),
  [agrega_en_cambio_precios] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_agrega_en_cambio_precios] DEFAULT ('S'),
  [articulos_gratis_afectan_costo] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_farmacias_articulos_gratis_afectan_costo] DEFAULT ('N'),
  CONSTRAINT [PK_importacion_farmacias] PRIMARY KEY CLUSTERED ([cod_provedor], [mayorista], [proceso])
)
GO

CREATE TABLE [importacion_descuentos] (
  [cod_provedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_descuentos_cod_provedor] DEFAULT (''),
  [id_categoria] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_descuentos_id_categoria] DEFAULT (''),
  [cod_categoria] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_descuentos_cod_categoria] DEFAULT (''),
  [porcentaje_descuento] float NOT NULL CONSTRAINT [DF_importacion_descuentos_porcentaje_descuento] DEFAULT (0),
  CONSTRAINT [PK_importacion_descuentos] PRIMARY KEY CLUSTERED ([cod_provedor], [id_categoria], [cod_categoria])
)
GO

CREATE TABLE [importacion_excepciones] (
  [cod_provedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_excepciones_cod_provedor] DEFAULT (''),
  [id_categoria] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_excepciones_id_categoria] DEFAULT (''),
  [cod_categoria] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_excepciones_cod_categoria] DEFAULT (''),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_excepciones_sucursal] DEFAULT (''),
  CONSTRAINT [PK_importacion_excepciones] PRIMARY KEY CLUSTERED ([cod_provedor], [sucursal], [id_categoria], [cod_categoria])
)
GO

CREATE TABLE [importacion_rangos_promociones] (
  [cod_provedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_rangos_promociones_cod_provedor] DEFAULT (''),
  [precio_inferior] float NOT NULL CONSTRAINT [DF_importacion_rangos_promociones_precio_inferior] DEFAULT (0),
  [precio_superior] float NOT NULL CONSTRAINT [DF_importacion_rangos_promociones_precio_superior] DEFAULT (0),
  [cod_promocion] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_rangos_promociones_cod_promocion] DEFAULT (''),
  CONSTRAINT [PK_importacion_rangos_promociones] PRIMARY KEY CLUSTERED ([cod_provedor], [precio_inferior])
)
GO

CREATE TABLE [importacion_excepciones_rangos_promociones] (
  [cod_provedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_excepciones_rangos_promociones_cod_provedor] DEFAULT (''),
  [id_categoria] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_excepciones_rangos_promociones_id_categoria] DEFAULT (''),
  [cod_categoria] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_excepciones_rangos_promociones_cod_categoria] DEFAULT (''),
  CONSTRAINT [PK_importacion_excepciones_rangos_promociones] PRIMARY KEY CLUSTERED ([cod_provedor], [id_categoria], [cod_categoria])
)
GO

CREATE TABLE [clientes_grupos] (
  [num_grupo] int NOT NULL CONSTRAINT [DF_clientes_grupos_num_grupo] DEFAULT (0),
  [nombre] varchar(30) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_grupos_nombre] DEFAULT (''),
  [limite_unidades] int NOT NULL CONSTRAINT [DF_clientes_grupos_limite_unidades] DEFAULT (0),
  [limite_importe] float NOT NULL CONSTRAINT [DF_clientes_grupos_limite_importe] DEFAULT (0),
  [limite_udes_categ1] int NOT NULL CONSTRAINT [DF_clientes_grupos_limite_udes_categ1] DEFAULT (0),
  [limite_udes_categ2] int NOT NULL CONSTRAINT [DF_clientes_grupos_limite_udes_categ2] DEFAULT (0),
  [limite_udes_categ3] int NOT NULL CONSTRAINT [DF_clientes_grupos_limite_udes_categ3] DEFAULT (0),
  [limite_udes_categ4] int NOT NULL CONSTRAINT [DF_clientes_grupos_limite_udes_categ4] DEFAULT (0),
  [limite_udes_categ5] int NOT NULL CONSTRAINT [DF_clientes_grupos_limite_udes_categ5] DEFAULT (0),
  [limite_udes_categ6] int NOT NULL CONSTRAINT [DF_clientes_grupos_limite_udes_categ6] DEFAULT (0),
  [limite_impo_categ1] float NOT NULL CONSTRAINT [DF_clientes_grupos_limite_impo_categ1] DEFAULT (0),
  [limite_impo_categ2] float NOT NULL CONSTRAINT [DF_clientes_grupos_limite_impo_categ2] DEFAULT (0),
  [limite_impo_categ3] float NOT NULL CONSTRAINT [DF_clientes_grupos_limite_impo_categ3] DEFAULT (0),
  [limite_impo_categ4] float NOT NULL CONSTRAINT [DF_clientes_grupos_limite_impo_categ4] DEFAULT (0),
  [limite_impo_categ5] float NOT NULL CONSTRAINT [DF_clientes_grupos_limite_impo_categ5] DEFAULT (0),
  [limite_impo_categ6] float NOT NULL CONSTRAINT [DF_clientes_grupos_limite_impo_categ6] DEFAULT (0),
  [descuento] float NOT NULL CONSTRAINT [DF_clientes_grupos_descuento] DEFAULT (0),
  [bonificacion] float NOT NULL CONSTRAINT [DF_clientes_grupos_bonificacion] DEFAULT (0),
  CONSTRAINT [PK_clientes_grupos] PRIMARY KEY CLUSTERED ([num_grupo])
)
GO

CREATE TABLE [articulos_depuracion] (
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_depuracion_cod_articulo] DEFAULT (''),
  [se_depura] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_depuracion_se_depura] DEFAULT (''),
  [id_seleccion] varchar(40) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_depuracion_id_seleccion] DEFAULT (''),
  CONSTRAINT [PK_articulos_depuracion] PRIMARY KEY CLUSTERED ([id_seleccion], [cod_articulo])
)
GO

CREATE TABLE [clientes_depuracion] (
  [numero_cliente] int NOT NULL CONSTRAINT [DF_clientes_depuracion_numero_cliente] DEFAULT (0),
  [se_depura] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_depuracion_se_depura] DEFAULT (''),
  [id_seleccion] varchar(40) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_depuracion_id_seleccion] DEFAULT (''),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_depuracion_sucursal] DEFAULT (''),
  CONSTRAINT [PK_clientes_depuracion] PRIMARY KEY CLUSTERED ([id_seleccion], [numero_cliente], [sucursal])
)
GO

CREATE TABLE [clientes] (
  [numero_cliente] int NOT NULL CONSTRAINT [DF_clientes_numero_cliente] DEFAULT (0),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_sucursal] DEFAULT (''),
  [nombre] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_nombre] DEFAULT (''),
  [rfc] varchar(15) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_rfc] DEFAULT (''),
  [codigo_alterno] varchar(8) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_codigo_alterno] DEFAULT (''),
  [telefono] varchar(15) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_telefono] DEFAULT (''),
  [tarjeta_cf] varchar(16) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_tarjeta_cf] DEFAULT (''),
  [grupo_pertenece] int NOT NULL CONSTRAINT [DF_clientes_grupo_pertenece] DEFAULT (0),
  [area_pertenece] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_area_pertenece] DEFAULT (''),
  [nombre_comercial] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_nombre_comercial] DEFAULT (''),
  [direccion] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_direccion] DEFAULT (''),
  [colonia] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_colonia] DEFAULT (''),
  [delegacion] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_delegacion] DEFAULT (''),
  [ciudad] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_ciudad] DEFAULT (''),
  [codigo_postal] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_codigo_postal] DEFAULT (''),
  [direccion_entrega] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_direccion_entrega] DEFAULT (''),
  [colonia_entrega] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_colonia_entrega] DEFAULT (''),
  [delegacion_entrega] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_delegacion_entrega] DEFAULT (''),
  [ciudad_entrega] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_ciudad_entrega] DEFAULT (''),
  [codigo_postal_entrega] varchar(5) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_codigo_postal_entrega] DEFAULT (''),
  [status] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_status] DEFAULT (''),
  [muestra_saldo] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_muestra_saldo] DEFAULT (''),
  [descuento] float NOT NULL CONSTRAINT [DF_clientes_descuento] DEFAULT (0),
  [bonificacion] float NOT NULL CONSTRAINT [DF_clientes_bonificacion] DEFAULT (0),
  [limite_credito1] float NOT NULL CONSTRAINT [DF_clientes_limite_credito1] DEFAULT (0),
  [limite_credito2] float NOT NULL CONSTRAINT [DF_clientes_limite_credito2] DEFAULT (0),
  [saldo_actual1] float NOT NULL CONSTRAINT [DF_clientes_saldo_actual1] DEFAULT (0),
  [saldo_actual2] float NOT NULL CONSTRAINT [DF_clientes_saldo_actual2] DEFAULT (0),
  [cuenta_contable] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_cuenta_contable] DEFAULT (''),
  [fecha_alta] datetime NOT NULL CONSTRAINT [DF_clientes_fecha_alta] DEFAULT ('01/01/1900 00:00:00'),
  [fecha_ult_compra] datetime NOT NULL CONSTRAINT [DF_clientes_fecha_ult_compra] DEFAULT ('01/01/1900 00:00:00'),
  [puntos_acumulados] int NOT NULL CONSTRAINT [DF_clientes_puntos_acumulados] DEFAULT (0),
  [puntos_utilizados] int NOT NULL CONSTRAINT [DF_clientes_puntos_utilizados] DEFAULT (0),
  [fecha_acumula] datetime NOT NULL CONSTRAINT [DF_clientes_fecha_acumula] DEFAULT ('01/01/1900 00:00:00'),
  [status_tarjeta_cf] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_status_tarjeta_cf] DEFAULT (''),
  [dias_credito] smallint NOT NULL CONSTRAINT [DF_clientes_dias_credito] DEFAULT (0),
  [contacto1] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_contacto1] DEFAULT (''),
  [contacto2] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_contacto2] DEFAULT (''),
  [numero_fax] varchar(15) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_numero_fax] DEFAULT (''),
  [email] varchar(180) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_email] DEFAULT (''),
  [tipo_cliente] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_tipo_cliente] DEFAULT (''),
  [ano_compra1] smallint NOT NULL CONSTRAINT [DF_clientes_ano_compra1] DEFAULT (0),
  [veces_compra1] smallint NOT NULL CONSTRAINT [DF_clientes_veces_compra1] DEFAULT (0),
  [total_compra1] float NOT NULL CONSTRAINT [DF_clientes_total_compra1] DEFAULT (0),
  [ano_compra2] smallint NOT NULL CONSTRAINT [DF_clientes_ano_compra2] DEFAULT (0),
  [veces_compra2] smallint NOT NULL CONSTRAINT [DF_clientes_veces_compra2] DEFAULT (0),
  [total_compra2] float NOT NULL CONSTRAINT [DF_clientes_total_compra2] DEFAULT (0),
  [ano_compra3] smallint NOT NULL CONSTRAINT [DF_clientes_ano_compra3] DEFAULT (0),
  [veces_compra3] smallint NOT NULL CONSTRAINT [DF_clientes_veces_compra3] DEFAULT (0),
  [total_compra3] float NOT NULL CONSTRAINT [DF_clientes_total_compra3] DEFAULT (0),
  [modificado] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_modificado] DEFAULT (''),
  [cod_vendedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_cod_vendedor] DEFAULT (''),
  CONSTRAINT [PK_clientes] PRIMARY KEY CLUSTERED ([numero_cliente], [sucursal])
)
GO

CREATE TABLE [doctores] (
  [cedula] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_doctores_cedula] DEFAULT (''),
  [nombre] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_doctores_nombre] DEFAULT (''),
  [calle] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_doctores_calle] DEFAULT (''),
  [colonia] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_doctores_colonia] DEFAULT (''),
  [delegacion] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_doctores_delegacion] DEFAULT (''),
  [ciudad] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_doctores_ciudad] DEFAULT (''),
  [cod_postal] varchar(5) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_doctores_cod_postal] DEFAULT (''),
  [telefonos] varchar(25) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_doctores_telefonos] DEFAULT (''),
  [universidad] varchar(40) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_doctores_universidad] DEFAULT (''),
  [modificado] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_doctores_modificado] DEFAULT ('S'),
  CONSTRAINT [PK_doctores] PRIMARY KEY CLUSTERED ([cedula], [nombre])
)
GO

CREATE TABLE [mostrador_maestro] (
  [numero_operacion] int NOT NULL CONSTRAINT [DF_mostrador_maestro_numero_operacion] DEFAULT (0),
  [fecha_hora_operacion] datetime NOT NULL CONSTRAINT [DF_mostrador_maestro_fecha_hora_operacion] DEFAULT ('01/01/1900 00:00:00'),
  [num_cliente] int NOT NULL CONSTRAINT [DF_mostrador_maestro_num_cliente] DEFAULT (0),
  [suc_cliente] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mostrador_maestro_suc_cliente] DEFAULT (''),
  [num_vendedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mostrador_maestro_num_vendedor] DEFAULT (''),
  [caja_operacion] smallint NOT NULL CONSTRAINT [DF_mostrador_maestro_caja_operacion] DEFAULT (0),
  [estatus_operacion] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mostrador_maestro_estatus_operacion] DEFAULT (''),
  [fecha_hora_cobro] datetime NOT NULL CONSTRAINT [DF_mostrador_maestro_fecha_hora_cobro] DEFAULT ('01/01/1900 00:00:00'),
  [opera_cobro] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mostrador_maestro_opera_cobro] DEFAULT (''),
  [numero_folio_cobro] int NOT NULL CONSTRAINT [DF_mostrador_maestro_numero_folio_cobro] DEFAULT (0),
  [caja_cobro] smallint NOT NULL CONSTRAINT [DF_mostrador_maestro_caja_cobro] DEFAULT (0),
  [cajero_cobro] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mostrador_maestro_cajero_cobro] DEFAULT (''),
  [descuento_fin_venta] float NOT NULL CONSTRAINT [DF_mostrador_maestro_descuento_fin_venta] DEFAULT (0),
  [bonifica_fin_venta] float NOT NULL CONSTRAINT [DF_mostrador_maestro_bonifica_fin_venta] DEFAULT (0),
  CONSTRAINT [PK_mostrador_maestro] PRIMARY KEY CLUSTERED ([numero_operacion])
)
GO

CREATE TABLE [mostrador_detalle] (
  [numero_operacion] int NOT NULL CONSTRAINT [DF_mostrador_detalle_numero_operacion] DEFAULT (0),
  [id_articulo] int NOT NULL CONSTRAINT [DF_mostrador_detalle_id_articulo] DEFAULT (0),
  [cantidad] float NOT NULL CONSTRAINT [DF_mostrador_detalle_cantidad] DEFAULT (0),
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mostrador_detalle_cod_articulo] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mostrador_detalle_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mostrador_detalle_cod_atributo2] DEFAULT (''),
  [cod_depto] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mostrador_detalle_cod_depto] DEFAULT (''),
  [precio] float NOT NULL CONSTRAINT [DF_mostrador_detalle_precio] DEFAULT (0),
  [total] float NOT NULL CONSTRAINT [DF_mostrador_detalle_total] DEFAULT (0),
  [descuento] float NOT NULL CONSTRAINT [DF_mostrador_detalle_descuento] DEFAULT (0),
  [bonificacion] float NOT NULL CONSTRAINT [DF_mostrador_detalle_bonificacion] DEFAULT (0),
  [observaciones] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mostrador_detalle_observaciones] DEFAULT (''),
  [numero_recibo] int NOT NULL CONSTRAINT [DF_mostrador_detalle_numero_recibo] DEFAULT (0),
  [num_vendedor1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mostrador_detalle_num_vendedor1] DEFAULT (''),
  [num_vendedor2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mostrador_detalle_num_vendedor2] DEFAULT (''),
  [descuento2] float NOT NULL CONSTRAINT [DF_mostrador_detalle_descuento2] DEFAULT (0),
  CONSTRAINT [PK_mostrador_detalle] PRIMARY KEY CLUSTERED ([numero_operacion], [id_articulo])
)
GO

CREATE TABLE [ordenes_servicio] (
  [numero_orden] int NOT NULL CONSTRAINT [DF_ordenes_servicio_numero_orden] DEFAULT (0),
  [id_orden] smallint NOT NULL CONSTRAINT [DF_ordenes_servicio_id_orden] DEFAULT (0),
  [estatus_orden] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ordenes_servicio_estatus_orden] DEFAULT (''),
  [numero_alterno] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ordenes_servicio_numero_alterno] DEFAULT (''),
  [num_cliente] int NOT NULL CONSTRAINT [DF_ordenes_servicio_num_cliente] DEFAULT (0),
  [suc_cliente] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ordenes_servicio_suc_cliente] DEFAULT (''),
  [fecha_hora_recibe] datetime NOT NULL CONSTRAINT [DF_ordenes_servicio_fecha_hora_recibe] DEFAULT ('01/01/1900 00:00:00'),
  [folio_venta_recibe] int NOT NULL CONSTRAINT [DF_ordenes_servicio_folio_venta_recibe] DEFAULT (0),
  [cajero_recibe] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ordenes_servicio_cajero_recibe] DEFAULT (''),
  [anticipo_recibe] float NOT NULL CONSTRAINT [DF_ordenes_servicio_anticipo_recibe] DEFAULT (0),
  [caja_recibe] smallint NOT NULL CONSTRAINT [DF_ordenes_servicio_caja_recibe] DEFAULT (0),
  [opera_recibe] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ordenes_servicio_opera_recibe] DEFAULT (''),
  [fecha_hora_entrega] datetime NOT NULL CONSTRAINT [DF_ordenes_servicio_fecha_hora_entrega] DEFAULT ('01/01/1900 00:00:00'),
  [folio_venta_entrega] int NOT NULL CONSTRAINT [DF_ordenes_servicio_folio_venta_entrega] DEFAULT (0),
  [cajero_entrega] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ordenes_servicio_cajero_entrega] DEFAULT (''),
  [caja_entrega] smallint NOT NULL CONSTRAINT [DF_ordenes_servicio_caja_entrega] DEFAULT (0),
  [opera_entrega] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ordenes_servicio_opera_entrega] DEFAULT (''),
  [descuento_fin_venta] float NOT NULL CONSTRAINT [DF_ordenes_servicio_descuento_fin_venta] DEFAULT (0),
  [bonifica_fin_venta] float NOT NULL CONSTRAINT [DF_ordenes_servicio_bonifica_fin_venta] DEFAULT (0),
  [quien_modifica] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ordenes_servicio_quien_modifica] DEFAULT (''),
  [fecha_hora_modifica] datetime NOT NULL CONSTRAINT [DF_ordenes_servicio_fecha_hora_modifica] DEFAULT ('01/01/1900 00:00:00'),
  [cantidad_articulos] float NOT NULL CONSTRAINT [DF_ordenes_servicio_cantidad_articulos] DEFAULT (0),
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ordenes_servicio_cod_articulo] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ordenes_servicio_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ordenes_servicio_cod_atributo2] DEFAULT (''),
  [precio] float NOT NULL CONSTRAINT [DF_ordenes_servicio_precio] DEFAULT (0),
  [total] float NOT NULL CONSTRAINT [DF_ordenes_servicio_total] DEFAULT (0),
  [descuento] float NOT NULL CONSTRAINT [DF_ordenes_servicio_descuento] DEFAULT (0),
  [bonificacion] float NOT NULL CONSTRAINT [DF_ordenes_servicio_bonificacion] DEFAULT (0),
  [observaciones] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ordenes_servicio_observaciones] DEFAULT (''),
  [numero_recibo] int NOT NULL CONSTRAINT [DF_ordenes_servicio_numero_recibo] DEFAULT (0),
  [cod_vendedor1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ordenes_servicio_cod_vendedor1] DEFAULT (''),
  [cod_vendedor2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ordenes_servicio_cod_vendedor2] DEFAULT (''),
  [descuento2] float NOT NULL CONSTRAINT [DF_ordenes_servicio_descuento2] DEFAULT (0),
  CONSTRAINT [PK_ordenes_servicio] PRIMARY KEY CLUSTERED ([numero_orden], [id_orden])
)
GO

CREATE TABLE [apartados_maestro] (
  [num_apartado] int NOT NULL CONSTRAINT [DF_apartados_maestro_num_apartado] DEFAULT (0),
  [fecha_hora_recibe] datetime NOT NULL CONSTRAINT [DF_apartados_maestro_fecha_hora_recibe] DEFAULT ('01/01/1900 00:00:00'),
  [estatus] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_apartados_maestro_estatus] DEFAULT (''),
  [num_cliente] int NOT NULL CONSTRAINT [DF_apartados_maestro_num_cliente] DEFAULT (0),
  [sucursal_cliente] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_apartados_maestro_sucursal_cliente] DEFAULT (''),
  [cod_vendedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_apartados_maestro_cod_vendedor] DEFAULT (''),
  [fecha_hora_entrega] datetime NOT NULL CONSTRAINT [DF_apartados_maestro_fecha_hora_entrega] DEFAULT ('01/01/1900 00:00:00'),
  [descuento_fin_venta] float NOT NULL CONSTRAINT [DF_apartados_maestro_descuento_fin_venta] DEFAULT (0),
  [bonifica_fin_venta] float NOT NULL CONSTRAINT [DF_apartados_maestro_bonifica_fin_venta] DEFAULT (0),
  [total_apartado] float NOT NULL CONSTRAINT [DF_apartados_maestro_total_apartado] DEFAULT (0),
  [total_abonado] float NOT NULL CONSTRAINT [DF_apartados_maestro_total_abonado] DEFAULT (0),
  CONSTRAINT [PK_apartados_maestro] PRIMARY KEY CLUSTERED ([num_apartado])
)
GO

CREATE TABLE [apartados_articulos] (
  [num_apartado] int NOT NULL CONSTRAINT [DF_apartados_articulos_num_apartado] DEFAULT (0),
  [id_apartado] smallint NOT NULL CONSTRAINT [DF_apartados_articulos_id_apartado] DEFAULT (0),
  [cantidad] float NOT NULL CONSTRAINT [DF_apartados_articulos_cantidad] DEFAULT (0),
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_apartados_articulos_cod_articulo] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_apartados_articulos_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_apartados_articulos_cod_atributo2] DEFAULT (''),
  [precio] float NOT NULL CONSTRAINT [DF_apartados_articulos_precio] DEFAULT (0),
  [total] float NOT NULL CONSTRAINT [DF_apartados_articulos_total] DEFAULT (0),
  [descuento] float NOT NULL CONSTRAINT [DF_apartados_articulos_descuento] DEFAULT (0),
  [bonificacion] float NOT NULL CONSTRAINT [DF_apartados_articulos_bonificacion] DEFAULT (0),
  [observaciones] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_apartados_articulos_observaciones] DEFAULT (''),
  [numero_recibo] int NOT NULL CONSTRAINT [DF_apartados_articulos_numero_recibo] DEFAULT (0),
  [cod_vendedor1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_apartados_articulos_cod_vendedor1] DEFAULT (''),
  [cod_vendedor2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_apartados_articulos_cod_vendedor2] DEFAULT (''),
  [descuento2] float NOT NULL CONSTRAINT [DF_apartados_articulos_descuento2] DEFAULT (0),
  CONSTRAINT [PK_apartados_articulos] PRIMARY KEY CLUSTERED ([num_apartado], [id_apartado])
)
GO

CREATE TABLE [apartados_pagos] (
  [num_apartado] int NOT NULL CONSTRAINT [DF_apartados_pagos_num_apartado] DEFAULT (0),
  [fecha_hora_movim] datetime NOT NULL CONSTRAINT [DF_apartados_pagos_fecha_hora_movim] DEFAULT ('01/01/1900 00:00:00'),
  [cod_pago] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_apartados_pagos_cod_pago] DEFAULT (''),
  [id_pago] smallint NOT NULL CONSTRAINT [DF_apartados_pagos_id_pago] DEFAULT (0),
  [importe_pago] float NOT NULL CONSTRAINT [DF_apartados_pagos_importe_pago] DEFAULT (0),
  [cod_movimiento] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_apartados_pagos_cod_movimiento] DEFAULT (''),
  [folio_movimiento] int NOT NULL CONSTRAINT [DF_apartados_pagos_folio_movimiento] DEFAULT (0),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_apartados_pagos_sucursal] DEFAULT (''),
  [fecha_hora_corte] datetime NOT NULL CONSTRAINT [DF_apartados_pagos_fecha_hora_corte] DEFAULT ('01/01/1900 00:00:00'),
  [cajero_corte] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_apartados_pagos_cajero_corte] DEFAULT (''),
  [folio_corte] int NOT NULL CONSTRAINT [DF_apartados_pagos_folio_corte] DEFAULT (0)
)
GO

CREATE TABLE [cotiza_maestro] (
  [num_cotiza] int NOT NULL CONSTRAINT [DF_cotiza_maestro_num_cotiza] DEFAULT (0),
  [cod_movimiento] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_maestro_cod_movimiento] DEFAULT (''),
  [fecha_hora_cotiza] datetime NOT NULL CONSTRAINT [DF_cotiza_maestro_fecha_hora_cotiza] DEFAULT ('01/01/1900 00:00:00'),
  [num_cliente] int NOT NULL CONSTRAINT [DF_cotiza_maestro_num_cliente] DEFAULT (0),
  [suc_cliente] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_maestro_suc_cliente] DEFAULT (''),
  [cod_vendedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_maestro_cod_vendedor] DEFAULT (''),
  [descuento_fin_venta] float NOT NULL CONSTRAINT [DF_cotiza_maestro_descuento_fin_venta] DEFAULT (0),
  [bonifica_fin_venta] float NOT NULL CONSTRAINT [DF_cotiza_maestro_bonifica_fin_venta] DEFAULT (0),
  [total_cotiza] float NOT NULL CONSTRAINT [DF_cotiza_maestro_total_cotiza] DEFAULT (0),
  [serie_factura] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_maestro_serie_factura] DEFAULT (''),
  [num_factura] int NOT NULL CONSTRAINT [DF_cotiza_maestro_num_factura] DEFAULT (0),
  [fecha_hora_factura] datetime NOT NULL CONSTRAINT [DF_cotiza_maestro_fecha_hora_factura] DEFAULT ('01/01/1900 00:00:00'),
  [concepto_factura] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_maestro_concepto_factura] DEFAULT (''),
  [observaciones_factura] varchar(255) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_maestro_observaciones_factura] DEFAULT (''),
  [tipo_cambio] float NOT NULL CONSTRAINT [DF_cotiza_maestro_tipo_cambio] DEFAULT (0),
  [id_movimiento_cobro] int NOT NULL CONSTRAINT [DF_cotiza_maestro_id_movimiento_cobro] DEFAULT (0),
  [estatus_entregas] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_maestro_estatus_entregas] DEFAULT ('N'),
  CONSTRAINT [PK_cotiza_maestro] PRIMARY KEY CLUSTERED ([num_cotiza])
)
GO

CREATE TABLE [cotiza_detalle] (
  [num_cotiza] int NOT NULL CONSTRAINT [DF_cotiza_detalle_num_cotiza] DEFAULT (0),
  [id_cotiza] smallint NOT NULL CONSTRAINT [DF_cotiza_detalle_id_cotiza] DEFAULT (0),
  [cantidad] float NOT NULL CONSTRAINT [DF_cotiza_detalle_cantidad] DEFAULT (0),
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_detalle_cod_articulo] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_detalle_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_detalle_cod_atributo2] DEFAULT (''),
  [cod_depto] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_detalle_cod_depto] DEFAULT (''),
  [precio] float NOT NULL CONSTRAINT [DF_cotiza_detalle_precio] DEFAULT (0),
  [total] float NOT NULL CONSTRAINT [DF_cotiza_detalle_total] DEFAULT (0),
  [descuento] float NOT NULL CONSTRAINT [DF_cotiza_detalle_descuento] DEFAULT (0),
  [bonificacion] float NOT NULL CONSTRAINT [DF_cotiza_detalle_bonificacion] DEFAULT (0),
  [observaciones] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_detalle_observaciones] DEFAULT (''),
  [numero_recibo] int NOT NULL CONSTRAINT [DF_cotiza_detalle_numero_recibo] DEFAULT (0),
  [cod_vendedor1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_detalle_cod_vendedor1] DEFAULT (''),
  [cod_vendedor2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_detalle_cod_vendedor2] DEFAULT (''),
  [descuento2] float NOT NULL CONSTRAINT [DF_cotiza_detalle_descuento2] DEFAULT (0),
  CONSTRAINT [PK_cotiza_detalle] PRIMARY KEY CLUSTERED ([num_cotiza], [id_cotiza])
)
GO

CREATE TABLE [cotiza_entrega_destinatarios] (
  [cod_destinatario] int NOT NULL CONSTRAINT [DF_cotiza_entrega_destinatarios_cod_destinatario] DEFAULT (0),
  [nombre] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_destinatarios_nombre] DEFAULT (''),
  [calle] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_destinatarios_calle] DEFAULT (''),
  [colonia] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_destinatarios_colonia] DEFAULT (''),
  [delegacion] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_destinatarios_delegacion] DEFAULT (''),
  [ciudad] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_destinatarios_ciudad] DEFAULT (''),
  [cod_postal] varchar(5) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_destinatarios_cod_postal] DEFAULT (''),
  [telefonos] varchar(25) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_destinatarios_telefonos] DEFAULT (''),
  [referencias_llegada] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_destinatarios_referencias_llegada] DEFAULT (''),
  CONSTRAINT [PK_cotiza_entrega_destinatarios] PRIMARY KEY CLUSTERED ([cod_destinatario])
)
GO

CREATE TABLE [cotiza_entrega_maestro] (
  [num_cotiza] int NOT NULL CONSTRAINT [DF_cotiza_entrega_maestro_num_cotiza] DEFAULT (0),
  [nombre_quien_regala] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_maestro_nombre_quien_regala] DEFAULT (''),
  [observaciones] varchar(80) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_maestro_observaciones] DEFAULT (''),
  [sucursal_entrega] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_maestro_sucursal_entrega] DEFAULT (''),
  [sucursal_produce] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_maestro_sucursal_produce] DEFAULT (''),
  CONSTRAINT [PK_cotiza_entrega_maestro] PRIMARY KEY CLUSTERED ([num_cotiza])
)
GO

CREATE TABLE [cotiza_entrega_detalle] (
  [num_cotiza] int NOT NULL CONSTRAINT [DF_cotiza_entrega_detalle_num_cotiza] DEFAULT (0),
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_detalle_cod_articulo] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_detalle_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_detalle_cod_atributo2] DEFAULT (''),
  [id_articulo] int NOT NULL CONSTRAINT [DF_cotiza_entrega_detalle_id_articulo] DEFAULT (0),
  [cod_destinatario] int NOT NULL CONSTRAINT [DF_cotiza_entrega_detalle_cod_destinatario] DEFAULT (0),
  [fecha_entrega] datetime NOT NULL CONSTRAINT [DF_cotiza_entrega_detalle_fecha_entrega] DEFAULT ('01/01/1900 00:00:00'),
  [tipo_tarjeta] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_detalle_tipo_tarjeta] DEFAULT (''),
  [observaciones] varchar(80) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_detalle_observaciones] DEFAULT (''),
  [estatus_entrega] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cotiza_entrega_detalle_estatus_entrega] DEFAULT ('N'),
  CONSTRAINT [PK_cotiza_entrega_detalle] PRIMARY KEY CLUSTERED ([num_cotiza], [cod_articulo], [cod_atributo1], [cod_atributo2], [id_articulo])
)
GO

CREATE TABLE [mesa_regalos_festejados] (
  [cod_festejado] varchar(13) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_festejados_cod_festejado] DEFAULT (''),
  [nombre] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_festejados_nombre] DEFAULT (''),
  [calle] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_festejados_calle] DEFAULT (''),
  [colonia] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_festejados_colonia] DEFAULT (''),
  [delegacion] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_festejados_delegacion] DEFAULT (''),
  [ciudad] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_festejados_ciudad] DEFAULT (''),
  [cod_postal] varchar(5) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_festejados_cod_postal] DEFAULT (''),
  [telefonos] varchar(25) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_festejados_telefonos] DEFAULT (''),
  [referencias_llegada] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_festejados_referencias_llegada] DEFAULT (''),
  CONSTRAINT [PK_mesa_regalos_festejados] PRIMARY KEY CLUSTERED ([cod_festejado])
)
GO

CREATE TABLE [mesa_regalos_maestro] (
  [id_evento] varchar(13) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_maestro_id_evento] DEFAULT (''),
  [fecha_evento] datetime NOT NULL CONSTRAINT [DF_mesa_regalos_maestro_fecha_evento] DEFAULT ('01/01/1900 00:00:00'),
  [cod_festejado] varchar(13) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_maestro_cod_festejado] DEFAULT (''),
  [observaciones] varchar(80) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_maestro_observaciones] DEFAULT (''),
  [estatus] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_maestro_estatus] DEFAULT ('A'),
  CONSTRAINT [PK_mesa_regalos_maestro] PRIMARY KEY CLUSTERED ([id_evento], [fecha_evento])
)
GO

CREATE TABLE [mesa_regalos_solicitados] (
  [id_evento] varchar(13) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_solicitados_id_evento] DEFAULT (''),
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_solicitados_cod_articulo] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_solicitados_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_solicitados_cod_atributo2] DEFAULT (''),
  [cantidad] float NOT NULL CONSTRAINT [DF_mesa_regalos_solicitados_cantidad] DEFAULT (0),
  [cantidad_comprar] float NOT NULL CONSTRAINT [DF_mesa_regalos_solicitados_cantidad_comprar] DEFAULT (0),
  CONSTRAINT [PK_mesa_regalos_solicitados] PRIMARY KEY CLUSTERED ([id_evento], [cod_articulo], [cod_atributo1], [cod_atributo2])
)
GO

CREATE TABLE [mesa_regalos_adquiridos] (
  [id_evento] varchar(13) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_adquiridos_id_evento] DEFAULT (''),
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_adquiridos_cod_articulo] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_adquiridos_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_adquiridos_cod_atributo2] DEFAULT (''),
  [sucursal_compra] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_adquiridos_sucursal_compra] DEFAULT (''),
  [fecha_compra] datetime NOT NULL CONSTRAINT [DF_mesa_regalos_adquiridos_fecha_compra] DEFAULT ('01/01/1900 00:00:00'),
  [id_movimiento] int NOT NULL CONSTRAINT [DF_mesa_regalos_adquiridos_id_movimiento] DEFAULT (0),
  [cantidad] float NOT NULL CONSTRAINT [DF_mesa_regalos_adquiridos_cantidad] DEFAULT (0),
  [nombre_quien_regala] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_adquiridos_nombre_quien_regala] DEFAULT (''),
  [fecha_entrega] datetime NOT NULL CONSTRAINT [DF_mesa_regalos_adquiridos_fecha_entrega] DEFAULT ('01/01/1900 00:00:00'),
  [estatus_entrega] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_mesa_regalos_adquiridos_estatus_entrega] DEFAULT ('N'),
  CONSTRAINT [PK_mesa_regalos_adquiridos] PRIMARY KEY CLUSTERED ([id_evento], [cod_articulo], [cod_atributo1], [cod_atributo2], [sucursal_compra], [fecha_compra])
)
GO

CREATE TABLE [pedidos_maestro] (
  [id_pedido] int NOT NULL CONSTRAINT [DF_pedidos_maestro_id_pedido] DEFAULT (0),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_maestro_sucursal] DEFAULT (''),
  [num_pedido] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_maestro_num_pedido] DEFAULT (''),
  [id_pedido_origen] int NOT NULL CONSTRAINT [DF_pedidos_maestro_id_pedido_origen] DEFAULT (0),
  [id_sucursal_origen] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_maestro_id_sucursal_origen] DEFAULT (''),
  [fecha_hora_pedido] datetime NOT NULL CONSTRAINT [DF_pedidos_maestro_fecha_hora_pedido] DEFAULT ('01/01/1900 00:00:00'),
  [fecha_hora_captura] datetime NOT NULL CONSTRAINT [DF_pedidos_maestro_fecha_hora_captura] DEFAULT ('01/01/1900 00:00:00'),
  [cod_movimiento] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_maestro_cod_movimiento] DEFAULT (''),
  [estatus] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_maestro_estatus] DEFAULT (''),
  [cod_provedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_maestro_cod_provedor] DEFAULT (''),
  [sucursal_origen] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_maestro_sucursal_origen] DEFAULT (''),
  [sucursal_destino] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_maestro_sucursal_destino] DEFAULT (''),
  [tipo_cambio] float NOT NULL CONSTRAINT [DF_pedidos_maestro_tipo_cambio] DEFAULT (0),
  [descuento_pedido] float NOT NULL CONSTRAINT [DF_pedidos_maestro_descuento_pedido] DEFAULT (0),
  [bonifica_pedido] float NOT NULL CONSTRAINT [DF_pedidos_maestro_bonifica_pedido] DEFAULT (0),
  [total_pedido] float NOT NULL CONSTRAINT [DF_pedidos_maestro_total_pedido] DEFAULT (0),
  [total_iva] float NOT NULL CONSTRAINT [DF_pedidos_maestro_total_iva] DEFAULT (0),
  [total_ieps] float NOT NULL CONSTRAINT [DF_pedidos_maestro_total_ieps] DEFAULT (0),
  [usuario] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_maestro_usuario] DEFAULT (''),
  [observaciones_pedido] varchar(255) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_maestro_observaciones_pedido] DEFAULT (''),
  [caja_pedido] smallint NOT NULL CONSTRAINT [DF_pedidos_maestro_caja_pedido] DEFAULT (0),
  [id_movimiento] int NOT NULL CONSTRAINT [DF_pedidos_maestro_id_movimiento] DEFAULT (0),
  [modificado] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_maestro_modificado] DEFAULT (''),
  [exportado] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_maestro_exportado] DEFAULT ('N'),
  CONSTRAINT [PK_pedidos_maestro] PRIMARY KEY CLUSTERED ([id_pedido], [sucursal])
)
GO

CREATE TABLE [pedidos_detalle] (
  [id_pedido] int NOT NULL CONSTRAINT [DF_pedidos_detalle_id_pedido] DEFAULT (0),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_detalle_sucursal] DEFAULT (''),
  [id_articulo] smallint NOT NULL CONSTRAINT [DF_pedidos_detalle_id_articulo] DEFAULT (0),
  [codigo_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_detalle_codigo_articulo] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_detalle_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_detalle_cod_atributo2] DEFAULT (''),
  [id_atributo] smallint NOT NULL CONSTRAINT [DF_pedidos_detalle_id_atributo] DEFAULT (0),
  [id_componente] smallint NOT NULL CONSTRAINT [DF_pedidos_detalle_id_componente] DEFAULT (0),
  [cod_articulo_base] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_detalle_cod_articulo_base] DEFAULT (''),
  [es_un_componente] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_detalle_es_un_componente] DEFAULT (''),
  [cantidad_pedida] float NOT NULL CONSTRAINT [DF_pedidos_detalle_cantidad_pedida] DEFAULT (0),
  [cantidad_recibe_surte] float NOT NULL CONSTRAINT [DF_pedidos_detalle_cantidad_recibe_surte] DEFAULT (0),
  [cantidad_sin_cargo] float NOT NULL CONSTRAINT [DF_pedidos_detalle_cantidad_sin_cargo] DEFAULT (0),
  [precio] float NOT NULL CONSTRAINT [DF_pedidos_detalle_precio] DEFAULT (0),
  [total_neto] float NOT NULL CONSTRAINT [DF_pedidos_detalle_total_neto] DEFAULT (0),
  [valor_iva] float NOT NULL CONSTRAINT [DF_pedidos_detalle_valor_iva] DEFAULT (0),
  [valor_ieps] float NOT NULL CONSTRAINT [DF_pedidos_detalle_valor_ieps] DEFAULT (0),
  [precio_venta_cierre] float NOT NULL CONSTRAINT [DF_pedidos_detalle_precio_venta_cierre] DEFAULT (0),
  CONSTRAINT [PK_pedidos_detalle] PRIMARY KEY CLUSTERED ([id_pedido], [sucursal], [id_articulo])
)
GO

CREATE TABLE [pedidos_atributos] (
  [id_pedido] int NOT NULL CONSTRAINT [DF_pedidos_atributos_id_pedido] DEFAULT (0),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_atributos_sucursal] DEFAULT (''),
  [id_atributo] smallint NOT NULL CONSTRAINT [DF_pedidos_atributos_id_atributo] DEFAULT (0),
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_atributos_cod_articulo] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_atributos_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_atributos_cod_atributo2] DEFAULT (''),
  [cantidad_pedida] int NOT NULL CONSTRAINT [DF_pedidos_atributos_cantidad_pedida] DEFAULT (0),
  [cantidad_recibe_surte] int NOT NULL CONSTRAINT [DF_pedidos_atributos_cantidad_recibe_surte] DEFAULT (0),
  [caja_edicion] smallint NOT NULL CONSTRAINT [DF_pedidos_atributos_caja_edicion] DEFAULT (0),
  CONSTRAINT [PK_pedidos_atributos] PRIMARY KEY CLUSTERED ([id_pedido], [sucursal], [id_atributo], [cod_articulo], [cod_atributo1], [cod_atributo2], [caja_edicion])
)
GO

CREATE TABLE [pedidos_por_pagar] (
  [id_pedido] int NOT NULL CONSTRAINT [DF_pedidos_por_pagar_id_pedido] DEFAULT (0),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_por_pagar_sucursal] DEFAULT (''),
  [cod_provedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_por_pagar_cod_provedor] DEFAULT (''),
  [num_factura] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_por_pagar_num_factura] DEFAULT (''),
  [total_factura] float NOT NULL CONSTRAINT [DF_pedidos_por_pagar_total_factura] DEFAULT (0),
  [total_pagado] float NOT NULL CONSTRAINT [DF_pedidos_por_pagar_total_pagado] DEFAULT (0),
  [fecha_factura] datetime NOT NULL CONSTRAINT [DF_pedidos_por_pagar_fecha_factura] DEFAULT ('01/01/1900 00:00:00'),
  [fecha_vence] datetime NOT NULL CONSTRAINT [DF_pedidos_por_pagar_fecha_vence] DEFAULT ('01/01/1900 00:00:00'),
  [dias_vence] int NOT NULL CONSTRAINT [DF_pedidos_por_pagar_dias_vence] DEFAULT (0),
  [estatus] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_por_pagar_estatus] DEFAULT ('A'),
  [importe_pago] float NOT NULL CONSTRAINT [DF_pedidos_por_pagar_importe_pago] DEFAULT (0),
  CONSTRAINT [PK_pedidos_por_pagar] PRIMARY KEY CLUSTERED ([id_pedido], [sucursal], [cod_provedor])
)
GO

CREATE TABLE [pedidos_pagos] (
  [id_pedido] int NOT NULL CONSTRAINT [DF_pedidos_pagos_id_pedido] DEFAULT (0),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_pagos_sucursal] DEFAULT (''),
  [cod_pago] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_pagos_cod_pago] DEFAULT (''),
  [fecha_hora_pago] datetime NOT NULL CONSTRAINT [DF_pedidos_pagos_fecha_hora_pago] DEFAULT ('01/01/1900 00:00:00'),
  [id_pago] int NOT NULL CONSTRAINT [DF_pedidos_pagos_id_pago] DEFAULT (0),
  [importe_pago] float NOT NULL CONSTRAINT [DF_pedidos_pagos_importe_pago] DEFAULT (0),
  [usuario] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_pagos_usuario] DEFAULT (''),
  [num_documento] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_pedidos_pagos_num_documento] DEFAULT (''),
  CONSTRAINT [PK_pedidos_pagos] PRIMARY KEY CLUSTERED ([id_pedido], [sucursal], [cod_pago], [fecha_hora_pago], [id_pago])
)
GO

CREATE TABLE [plan_compras] (
  [ano_plan] int NOT NULL CONSTRAINT [DF_plan_compras_ano_plan] DEFAULT (0),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_plan_compras_sucursal] DEFAULT (''),
  [folio_plan] int NOT NULL CONSTRAINT [DF_plan_compras_folio_plan] DEFAULT (0),
  [id_pedido] int NOT NULL CONSTRAINT [DF_plan_compras_id_pedido] DEFAULT (0),
  [fecha_recibido] datetime NOT NULL CONSTRAINT [DF_plan_compras_fecha_recibido] DEFAULT ('01/01/1900 00:00:00'),
  [cod_provedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_plan_compras_cod_provedor] DEFAULT (''),
  [nombre_provedor] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_plan_compras_nombre_provedor] DEFAULT (''),
  [plazo] int NOT NULL CONSTRAINT [DF_plan_compras_plazo] DEFAULT (0),
  [fecha_revision] datetime NOT NULL CONSTRAINT [DF_plan_compras_fecha_revision] DEFAULT ('01/01/1900 00:00:00'),
  [estatus] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_plan_compras_estatus] DEFAULT (''),
  [factura_remision] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_plan_compras_factura_remision] DEFAULT (''),
  [imp_factura] float NOT NULL CONSTRAINT [DF_plan_compras_imp_factura] DEFAULT (0),
  [imp_recibido] float NOT NULL CONSTRAINT [DF_plan_compras_imp_recibido] DEFAULT (0),
  [imp_compras_tasa0] float NOT NULL CONSTRAINT [DF_plan_compras_imp_compras_tasa0] DEFAULT (0),
  [imp_compras_gravadas] float NOT NULL CONSTRAINT [DF_plan_compras_imp_compras_gravadas] DEFAULT (0),
  [imp_ieps_50] float NOT NULL CONSTRAINT [DF_plan_compras_imp_ieps_50] DEFAULT (0),
  [imp_ieps_30] float NOT NULL CONSTRAINT [DF_plan_compras_imp_ieps_30] DEFAULT (0),
  [imp_ieps_25_vinos] float NOT NULL CONSTRAINT [DF_plan_compras_imp_ieps_25_vinos] DEFAULT (0),
  [imp_ieps_25_cervezas] float NOT NULL CONSTRAINT [DF_plan_compras_imp_ieps_25_cervezas] DEFAULT (0),
  [imp_ieps_25_bebidas] float NOT NULL CONSTRAINT [DF_plan_compras_imp_ieps_25_bebidas] DEFAULT (0),
  [imp_ieps_20] float NOT NULL CONSTRAINT [DF_plan_compras_imp_ieps_20] DEFAULT (0),
  [imp_iva] float NOT NULL CONSTRAINT [DF_plan_compras_imp_iva] DEFAULT (0),
  [imp_total_con_impuestos] float NOT NULL CONSTRAINT [DF_plan_compras_imp_total_con_impuestos] DEFAULT (0),
  [imp_valor_venta] float NOT NULL CONSTRAINT [DF_plan_compras_imp_valor_venta] DEFAULT (0),
  [ptje_utilidad] float NOT NULL CONSTRAINT [DF_plan_compras_ptje_utilidad] DEFAULT (0),
  [ok_contabilidad] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_plan_compras_ok_contabilidad] DEFAULT (''),
  [fecha_vencimiento] datetime NOT NULL CONSTRAINT [DF_plan_compras_fecha_vencimiento] DEFAULT ('01/01/1900 00:00:00'),
  [imp_a_pagar] float NOT NULL CONSTRAINT [DF_plan_compras_imp_a_pagar] DEFAULT (0),
  [pagos_pac] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_plan_compras_pagos_pac] DEFAULT (''),
  [modificado] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_plan_compras_modificado] DEFAULT ('S'),
  CONSTRAINT [PK_plan_compras] PRIMARY KEY CLUSTERED ([ano_plan], [sucursal], [folio_plan], [id_pedido])
)
GO

CREATE TABLE [importacion_ofertas] (
  [fecha_oferta] datetime NOT NULL CONSTRAINT [DF_importacion_ofertas_fecha_oferta] DEFAULT ('01/01/1900 00:00:00'),
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_ofertas_cod_articulo] DEFAULT (''),
  [cod_provedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_ofertas_cod_provedor] DEFAULT (''),
  [tipo_oferta] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_ofertas_tipo_oferta] DEFAULT (''),
  [cantidad_minima] int NOT NULL CONSTRAINT [DF_importacion_ofertas_cantidad_minima] DEFAULT (0),
  [precio_farmacia] float NOT NULL CONSTRAINT [DF_importacion_ofertas_precio_farmacia] DEFAULT (0),
  [precio_oferta] float NOT NULL CONSTRAINT [DF_importacion_ofertas_precio_oferta] DEFAULT (0),
  [precio_publico] float NOT NULL CONSTRAINT [DF_importacion_ofertas_precio_publico] DEFAULT (0),
  [porcentaje_descuento] float NOT NULL CONSTRAINT [DF_importacion_ofertas_porcentaje_descuento] DEFAULT (0),
  [piezas_con_cargo] int NOT NULL CONSTRAINT [DF_importacion_ofertas_piezas_con_cargo] DEFAULT (0),
  [piezas_sin_cargo] int NOT NULL CONSTRAINT [DF_importacion_ofertas_piezas_sin_cargo] DEFAULT (0),
  [cod_articulo_sin_cargo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_ofertas_cod_articulo_sin_cargo] DEFAULT (''),
  [cantidad_a_pedir] int NOT NULL CONSTRAINT [DF_importacion_ofertas_cantidad_a_pedir] DEFAULT (0),
  CONSTRAINT [PK_importacion_ofertas] PRIMARY KEY CLUSTERED ([fecha_oferta], [cod_articulo], [cod_provedor], [tipo_oferta])
)
GO

CREATE TABLE [cuentas_contables_movimientos] (
  [fecha_poliza] datetime NOT NULL CONSTRAINT [DF_cuentas_contables_movimientos_fecha_poliza] DEFAULT ('01/01/1900 00:00:00'),
  [tipo_poliza] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cuentas_contables_movimientos_tipo_poliza] DEFAULT (''),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cuentas_contables_movimientos_sucursal] DEFAULT (''),
  [tipo_cuenta] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cuentas_contables_movimientos_tipo_cuenta] DEFAULT (''),
  [numero_cuenta] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cuentas_contables_movimientos_numero_cuenta] DEFAULT (''),
  [numero_subcuenta] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cuentas_contables_movimientos_numero_subcuenta] DEFAULT (''),
  [nombre] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cuentas_contables_movimientos_nombre] DEFAULT (''),
  [importe] float NOT NULL CONSTRAINT [DF_cuentas_contables_movimientos_importe] DEFAULT (0),
  [modificado] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cuentas_contables_movimientos_modificado] DEFAULT ('N'),
  CONSTRAINT [PK_cuentas_contables_movimientos] PRIMARY KEY CLUSTERED ([fecha_poliza], [tipo_poliza], [sucursal], [tipo_cuenta], [numero_cuenta], [numero_subcuenta])
)
GO

CREATE TABLE [cortes_resumen] (
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_resumen_sucursal] DEFAULT (''),
  [fecha_hora_corte] datetime NOT NULL CONSTRAINT [DF_cortes_resumen_fecha_hora_corte] DEFAULT ('01/01/1900 00:00:00'),
  [cajero_corte] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_resumen_cajero_corte] DEFAULT (''),
  [folio_corte] int NOT NULL CONSTRAINT [DF_cortes_resumen_folio_corte] DEFAULT (0),
  [estatus_corte] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_resumen_estatus_corte] DEFAULT (''),
  [estatus_proceso] varchar(2) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_resumen_estatus_proceso] DEFAULT (''),
  [caja_corte] smallint NOT NULL CONSTRAINT [DF_cortes_resumen_caja_corte] DEFAULT (0),
  [nombre_cajero] varchar(69) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_resumen_nombre_cajero] DEFAULT (''),
  [fecha_hora_fin_corte] datetime NOT NULL CONSTRAINT [DF_cortes_resumen_fecha_hora_fin_corte] DEFAULT ('01/01/1900 00:00:00'),
  [fondo_inicio] float NOT NULL CONSTRAINT [DF_cortes_resumen_fondo_inicio] DEFAULT (0),
  [imp_efectivo_en_caja] float NOT NULL CONSTRAINT [DF_cortes_resumen_imp_efectivo_en_caja] DEFAULT (0),
  [num_recolecciones_realizo] smallint NOT NULL CONSTRAINT [DF_cortes_resumen_num_recolecciones_realizo] DEFAULT (0),
  [num_recolecciones_entrego] smallint NOT NULL CONSTRAINT [DF_cortes_resumen_num_recolecciones_entrego] DEFAULT (0),
  [imp_recolecciones_realizo] float NOT NULL CONSTRAINT [DF_cortes_resumen_imp_recolecciones_realizo] DEFAULT (0),
  [imp_recolecciones_entrego] float NOT NULL CONSTRAINT [DF_cortes_resumen_imp_recolecciones_entrego] DEFAULT (0),
  [total_articulos] float NOT NULL CONSTRAINT [DF_cortes_resumen_total_articulos] DEFAULT (0),
  [total_venta] float NOT NULL CONSTRAINT [DF_cortes_resumen_total_venta] DEFAULT (0),
  [numero_cajon] smallint NOT NULL CONSTRAINT [DF_cortes_resumen_numero_cajon] DEFAULT (0),
  CONSTRAINT [PK_cortes_resumen] PRIMARY KEY CLUSTERED ([sucursal], [fecha_hora_corte], [cajero_corte], [folio_corte], [estatus_corte])
)
GO

CREATE TABLE [cortes_detalle] (
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_detalle_sucursal] DEFAULT (''),
  [fecha_hora_corte] datetime NOT NULL CONSTRAINT [DF_cortes_detalle_fecha_hora_corte] DEFAULT ('01/01/1900 00:00:00'),
  [cajero_corte] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_detalle_cajero_corte] DEFAULT (''),
  [folio_corte] int NOT NULL CONSTRAINT [DF_cortes_detalle_folio_corte] DEFAULT (0),
  [id_movimiento] int NOT NULL CONSTRAINT [DF_cortes_detalle_id_movimiento] DEFAULT (0),
  [fecha_hora_movim] datetime NOT NULL CONSTRAINT [DF_cortes_detalle_fecha_hora_movim] DEFAULT ('01/01/1900 00:00:00'),
  [id_pago] smallint NOT NULL CONSTRAINT [DF_cortes_detalle_id_pago] DEFAULT (0),
  [sigla_pago] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_detalle_sigla_pago] DEFAULT (''),
  [importe_venta] float NOT NULL CONSTRAINT [DF_cortes_detalle_importe_venta] DEFAULT (0),
  [importe_pago_pesos] float NOT NULL CONSTRAINT [DF_cortes_detalle_importe_pago_pesos] DEFAULT (0),
  [importe_pago_dolares] float NOT NULL CONSTRAINT [DF_cortes_detalle_importe_pago_dolares] DEFAULT (0),
  [tipo_cambio] float NOT NULL CONSTRAINT [DF_cortes_detalle_tipo_cambio] DEFAULT (0),
  [cod_movimiento] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_detalle_cod_movimiento] DEFAULT (''),
  [folio_movimiento] int NOT NULL CONSTRAINT [DF_cortes_detalle_folio_movimiento] DEFAULT (0),
  [num_documento] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_detalle_num_documento] DEFAULT (''),
  [num_autorizacion] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_detalle_num_autorizacion] DEFAULT (''),
  [quien_autorizo] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_detalle_quien_autorizo] DEFAULT (''),
  [numero_cliente] int NOT NULL CONSTRAINT [DF_cortes_detalle_numero_cliente] DEFAULT (0),
  [sucursal_cliente] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_detalle_sucursal_cliente] DEFAULT (''),
  [num_apartado] int NOT NULL CONSTRAINT [DF_cortes_detalle_num_apartado] DEFAULT (0),
  [num_doctos_recolectados] smallint NOT NULL CONSTRAINT [DF_cortes_detalle_num_doctos_recolectados] DEFAULT (0),
  [id_seguimiento] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_detalle_id_seguimiento] DEFAULT (''),
  CONSTRAINT [PK_cortes_detalle] PRIMARY KEY CLUSTERED ([sucursal], [fecha_hora_corte], [cajero_corte], [folio_corte], [id_movimiento], [fecha_hora_movim], [id_pago], [sigla_pago])
)
GO
CREATE INDEX [IX_cortes_detalle] ON [cortes_detalle] ([sucursal], [cod_movimiento])
GO

CREATE TABLE [cortes_entregas] (
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_entregas_sucursal] DEFAULT (''),
  [fecha_hora_corte] datetime NOT NULL CONSTRAINT [DF_cortes_entregas_fecha_hora_corte] DEFAULT ('01/01/1900 00:00:00'),
  [cajero_corte] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_entregas_cajero_corte] DEFAULT (''),
  [folio_corte] int NOT NULL CONSTRAINT [DF_cortes_entregas_folio_corte] DEFAULT (0),
  [sigla_pago] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cortes_entregas_sigla_pago] DEFAULT (''),
  [num_doctos_por_entregar] smallint NOT NULL CONSTRAINT [DF_cortes_entregas_num_doctos_por_entregar] DEFAULT (0),
  [num_doctos_entregados] smallint NOT NULL CONSTRAINT [DF_cortes_entregas_num_doctos_entregados] DEFAULT (0),
  [imp_por_entregar_pesos] float NOT NULL CONSTRAINT [DF_cortes_entregas_imp_por_entregar_pesos] DEFAULT (0),
  [imp_entregado_pesos] float NOT NULL CONSTRAINT [DF_cortes_entregas_imp_entregado_pesos] DEFAULT (0),
  [imp_por_entregar_dolares] float NOT NULL CONSTRAINT [DF_cortes_entregas_imp_por_entregar_dolares] DEFAULT (0),
  [imp_entregado_dolares] float NOT NULL CONSTRAINT [DF_cortes_entregas_imp_entregado_dolares] DEFAULT (0),
  CONSTRAINT [PK_cortes_entregas] PRIMARY KEY CLUSTERED ([sucursal], [fecha_hora_corte], [cajero_corte], [folio_corte], [sigla_pago])
)
GO
CREATE INDEX [IX_cortes_entregas] ON [cortes_entregas] ([sucursal], [fecha_hora_corte], [cajero_corte], [folio_corte])
GO

CREATE TABLE [movimientos_maestro] (
  [id_movimiento] int NOT NULL CONSTRAINT [DF_movimientos_maestro_id_movimiento] DEFAULT (0),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_maestro_sucursal] DEFAULT (''),
  [tipo_opera] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_maestro_tipo_opera] DEFAULT (''),
  [num_documento] int NOT NULL CONSTRAINT [DF_movimientos_maestro_num_documento] DEFAULT (0),
  [fecha_hora_movim] datetime NOT NULL CONSTRAINT [DF_movimientos_maestro_fecha_hora_movim] DEFAULT ('01/01/1900 00:00:00'),
  [caja_movim] smallint NOT NULL CONSTRAINT [DF_movimientos_maestro_caja_movim] DEFAULT (0),
  [cod_movimiento] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_maestro_cod_movimiento] DEFAULT (''),
  [serie_factura] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_maestro_serie_factura] DEFAULT (''),
  [num_factura] int NOT NULL CONSTRAINT [DF_movimientos_maestro_num_factura] DEFAULT (0),
  [num_factura_fin] int NOT NULL CONSTRAINT [DF_movimientos_maestro_num_factura_fin] DEFAULT (0),
  [fecha_hora_factura] datetime NOT NULL CONSTRAINT [DF_movimientos_maestro_fecha_hora_factura] DEFAULT ('01/01/1900 00:00:00'),
  [num_cliente] int NOT NULL CONSTRAINT [DF_movimientos_maestro_num_cliente] DEFAULT (0),
  [sucursal_cliente] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_maestro_sucursal_cliente] DEFAULT (''),
  [cod_vendedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_maestro_cod_vendedor] DEFAULT (''),
  [cod_provedor] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_maestro_cod_provedor] DEFAULT (''),
  [sucursal_origen] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_maestro_sucursal_origen] DEFAULT (''),
  [sucursal_destino] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_maestro_sucursal_destino] DEFAULT (''),
  [num_pedido] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_maestro_num_pedido] DEFAULT (''),
  [tipo_cambio] float NOT NULL CONSTRAINT [DF_movimientos_maestro_tipo_cambio] DEFAULT (0),
  [moneda] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_maestro_moneda] DEFAULT (''),
  [descuento_fin_venta] float NOT NULL CONSTRAINT [DF_movimientos_maestro_descuento_fin_venta] DEFAULT (0),
  [bonifica_fin_venta] float NOT NULL CONSTRAINT [DF_movimientos_maestro_bonifica_fin_venta] DEFAULT (0),
  [total_movimiento] float NOT NULL CONSTRAINT [DF_movimientos_maestro_total_movimiento] DEFAULT (0),
  [total_iva] float NOT NULL CONSTRAINT [DF_movimientos_maestro_total_iva] DEFAULT (0),
  [total_ieps] float NOT NULL CONSTRAINT [DF_movimientos_maestro_total_ieps] DEFAULT (0),
  [fecha_hora_corte] datetime NOT NULL CONSTRAINT [DF_movimientos_maestro_fecha_hora_corte] DEFAULT ('01/01/1900 00:00:00'),
  [cajero_corte] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_maestro_cajero_corte] DEFAULT (''),
  [folio_corte] int NOT NULL CONSTRAINT [DF_movimientos_maestro_folio_corte] DEFAULT (0),
  [concepto_factura] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_maestro_concepto_factura] DEFAULT (''),
  [observaciones_factura] varchar(255) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_maestro_observaciones_factura] DEFAULT (''),
  CONSTRAINT [PK_movimientos_maestro] PRIMARY KEY CLUSTERED ([id_movimiento], [sucursal])
)
GO

CREATE TABLE [movimientos_detalle] (
  [id_movimiento] int NOT NULL CONSTRAINT [DF_movimientos_detalle_id_movimiento] DEFAULT (0),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_detalle_sucursal] DEFAULT (''),
  [id_articulo] int NOT NULL CONSTRAINT [DF_movimientos_detalle_id_articulo] DEFAULT (0),
  [id_movim_cancela] int NOT NULL CONSTRAINT [DF_movimientos_detalle_id_movim_cancela] DEFAULT (0),
  [motivo_cancela] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_detalle_motivo_cancela] DEFAULT (''),
  [codigo_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_detalle_codigo_articulo] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_detalle_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_detalle_cod_atributo2] DEFAULT (''),
  [cod_depto] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_detalle_cod_depto] DEFAULT (''),
  [id_componente] int NOT NULL CONSTRAINT [DF_movimientos_detalle_id_componente] DEFAULT (0),
  [cod_articulo_base] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_detalle_cod_articulo_base] DEFAULT (''),
  [es_un_componente] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_detalle_es_un_componente] DEFAULT (''),
  [cantidad] float NOT NULL CONSTRAINT [DF_movimientos_detalle_cantidad] DEFAULT (0),
  [precio] float NOT NULL CONSTRAINT [DF_movimientos_detalle_precio] DEFAULT (0),
  [total_neto] float NOT NULL CONSTRAINT [DF_movimientos_detalle_total_neto] DEFAULT (0),
  [ptje_descuento] float NOT NULL CONSTRAINT [DF_movimientos_detalle_ptje_descuento] DEFAULT (0),
  [bonificacion] float NOT NULL CONSTRAINT [DF_movimientos_detalle_bonificacion] DEFAULT (0),
  [valor_descuentos] float NOT NULL CONSTRAINT [DF_movimientos_detalle_valor_descuentos] DEFAULT (0),
  [valor_iva] float NOT NULL CONSTRAINT [DF_movimientos_detalle_valor_iva] DEFAULT (0),
  [valor_ieps] float NOT NULL CONSTRAINT [DF_movimientos_detalle_valor_ieps] DEFAULT (0),
  [codigo_iva] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_detalle_codigo_iva] DEFAULT (''),
  [codigo_ieps] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_detalle_codigo_ieps] DEFAULT (''),
  [observaciones] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_detalle_observaciones] DEFAULT (''),
  [numero_recibo] int NOT NULL CONSTRAINT [DF_movimientos_detalle_numero_recibo] DEFAULT (0),
  [cod_vendedor1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_detalle_cod_vendedor1] DEFAULT (''),
  [cod_vendedor2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_detalle_cod_vendedor2] DEFAULT (''),
  [existencia_articulo] float NOT NULL CONSTRAINT [DF_movimientos_detalle_existencia_articulo] DEFAULT (0),
  [existencia_atributo] float NOT NULL CONSTRAINT [DF_movimientos_detalle_existencia_atributo] DEFAULT (0),
  [costo_promedio] float NOT NULL CONSTRAINT [DF_movimientos_detalle_costo_promedio] DEFAULT (0),
  [costo_ultima_entrada] float NOT NULL CONSTRAINT [DF_movimientos_detalle_costo_ultima_entrada] DEFAULT (0),
  [cuantos_gratis] float NOT NULL CONSTRAINT [DF_movimientos_detalle_cuantos_gratis] DEFAULT (0),
  [cantidad_sin_cargo] float NOT NULL CONSTRAINT [DF_movimientos_detalle_cantidad_sin_cargo] DEFAULT (0),
  [puntos] int NOT NULL CONSTRAINT [DF_movimientos_detalle_puntos] DEFAULT (0),
  [ptje_descuento2] float NOT NULL CONSTRAINT [DF_movimientos_detalle_ptje_descuento2] DEFAULT (0),
  [ptje_descuento_monedero] float NOT NULL CONSTRAINT [DF_movimientos_detalle_ptje_descuento_monedero] DEFAULT (0),
  [importe_descuento_monedero] float NOT NULL CONSTRAINT [DF_movimientos_detalle_importe_descuento_monedero] DEFAULT (0),
  CONSTRAINT [PK_movimientos_detalle] PRIMARY KEY CLUSTERED ([id_movimiento], [sucursal], [id_articulo])
)
GO
CREATE INDEX [IX_movimientos_detalle_articulo] ON [movimientos_detalle] ([codigo_articulo], [sucursal], [cod_atributo1], [cod_atributo2])
GO

CREATE TABLE [movimientos_control_recetas] (
  [id_movimiento] int NOT NULL CONSTRAINT [DF_movimientos_control_recetas_id_movimiento] DEFAULT (0),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_control_recetas_sucursal] DEFAULT (''),
  [id_articulo] int NOT NULL CONSTRAINT [DF_movimientos_control_recetas_id_articulo] DEFAULT (0),
  [cedula_doctor] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_control_recetas_cedula_doctor] DEFAULT (''),
  [fecha_receta] datetime NOT NULL CONSTRAINT [DF_movimientos_control_recetas_fecha_receta] DEFAULT ('01/01/1900 00:00:00'),
  [lote_recibido] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_control_recetas_lote_recibido] DEFAULT (''),
  [fecha_caducidad] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_control_recetas_fecha_caducidad] DEFAULT (''),
  [id_receta] int NOT NULL CONSTRAINT [DF_movimientos_control_recetas_id_receta] DEFAULT (0),
  CONSTRAINT [PK_movimientos_control_recetas] PRIMARY KEY CLUSTERED ([id_movimiento], [sucursal], [id_articulo])
)
GO

CREATE TABLE [movimientos_facturas] (
  [id_movimiento] int NOT NULL CONSTRAINT [DF_movimientos_facturas_id_movimiento] DEFAULT (0),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_facturas_sucursal] DEFAULT (''),
  [tipo_movimiento] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_facturas_tipo_movimiento] DEFAULT (''),
  [serie_documento] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_facturas_serie_documento] DEFAULT (''),
  [num_documento] int NOT NULL CONSTRAINT [DF_movimientos_facturas_num_documento] DEFAULT (0),
  [estatus] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_facturas_estatus] DEFAULT (''),
  [total_factura] float NOT NULL CONSTRAINT [DF_movimientos_facturas_total_factura] DEFAULT (0),
  [iva_factura] float NOT NULL CONSTRAINT [DF_movimientos_facturas_iva_factura] DEFAULT (0),
  [ieps_factura] float NOT NULL CONSTRAINT [DF_movimientos_facturas_ieps_factura] DEFAULT (0),
  [cfd_version] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_facturas_cfd_version] DEFAULT (''),
  [cfd_UUID] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_facturas_cfd_UUID] DEFAULT (''),
  [cfd_fecha] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_facturas_cfd_fecha] DEFAULT (''),
  [cfd_certificado] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_facturas_cfd_certificado] DEFAULT (''),
  [cfd_ano_aprobacion] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_facturas_cfd_ano_aprobacion] DEFAULT (''),
  [cfd_num_aprobacion] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_facturas_cfd_num_aprobacion] DEFAULT (''),
  [cfd_sello_cadena] varchar(1000) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_facturas_cfd_sello_cadena] DEFAULT (''),
  [cfd_sello_sat] varchar(1000) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_facturas_cfd_sello_sat] DEFAULT (''),
  CONSTRAINT [PK_movimientos_facturas] PRIMARY KEY CLUSTERED ([id_movimiento], [sucursal], [serie_documento], [num_documento])
)
GO

CREATE TABLE [movimientos_monedero] (
  [id_movimiento] int NOT NULL CONSTRAINT [DF_movimientos_monedero_id_movimiento] DEFAULT (0),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_monedero_sucursal] DEFAULT (''),
  [fecha] datetime NOT NULL CONSTRAINT [DF_movimientos_monedero_fecha] DEFAULT ('01/01/1900 00:00:00'),
  [id_monedero] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_monedero_id_monedero] DEFAULT (''),
  [nombre_opera] varchar(15) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_monedero_nombre_opera] DEFAULT (''),
  [importe] float NOT NULL CONSTRAINT [DF_movimientos_monedero_importe] DEFAULT (0),
  [saldo] float NOT NULL CONSTRAINT [DF_movimientos_monedero_saldo] DEFAULT (0),
  [autorizacion] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_monedero_autorizacion] DEFAULT (''),
  [id_opera] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_monedero_id_opera] DEFAULT (''),
  [modificado] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_movimientos_monedero_modificado] DEFAULT ('S'),
  CONSTRAINT [PK_movimientos_monedero] PRIMARY KEY CLUSTERED ([id_movimiento], [sucursal], [fecha], [id_monedero])
)
GO

CREATE TABLE [importacion_cambios_precios_maestro] (
  [fecha_cambio] datetime NOT NULL CONSTRAINT [DF_importacion_cambios_precios_maestro_fecha_cambio] DEFAULT ('01/01/1900 00:00:00'),
  [tipo_cambio] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_cambios_precios_maestro_tipo_cambio] DEFAULT (''),
  [revisado] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_cambios_precios_maestro_revisado] DEFAULT (''),
  CONSTRAINT [PK_importacion_cambios_precios_maestro] PRIMARY KEY CLUSTERED ([fecha_cambio], [tipo_cambio])
)
GO

CREATE TABLE [importacion_cambios_precios_detalle] (
  [fecha_cambio] datetime NOT NULL CONSTRAINT [DF_importacion_cambios_precios_detalle_fecha_cambio] DEFAULT ('01/01/1900 00:00:00'),
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_cambios_precios_detalle_cod_articulo] DEFAULT (''),
  [cod_atributo1] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_cambios_precios_detalle_cod_atributo1] DEFAULT (''),
  [cod_atributo2] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_cambios_precios_detalle_cod_atributo2] DEFAULT (''),
  [precio_anterior] float NOT NULL CONSTRAINT [DF_importacion_cambios_precios_detalle_precio_anterior] DEFAULT (0),
  [nuevo_precio] float NOT NULL CONSTRAINT [DF_importacion_cambios_precios_detalle_nuevo_precio] DEFAULT (0),
  CONSTRAINT [PK_importacion_cambios_precios_detalle] PRIMARY KEY CLUSTERED ([fecha_cambio], [cod_articulo], [cod_atributo1], [cod_atributo2])
)
GO

CREATE TABLE [importacion_automatica] (
  [id_proceso] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_automatica_id_proceso] DEFAULT ('I'),
  [tabla] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_automatica_tabla] DEFAULT (''),
  [nombre_archivo] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_importacion_automatica_nombre_archivo] DEFAULT (''),
  CONSTRAINT [PK_importacion_automatica] PRIMARY KEY CLUSTERED ([id_proceso], [tabla])
)
GO

CREATE TABLE [cliente_frecuente] (
  [estatus] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cliente_frecuente_estatus] DEFAULT ('')
)
GO

CREATE TABLE [generales] (
  [autoinc] int IDENTITY(1,1) NOT NULL,
  [numero_sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_numero_sucursal] DEFAULT (''),
  [sucursal_matriz] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_sucursal_matriz] DEFAULT (''),
  [nombre_comercial] varchar(30) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_nombre_comercial] DEFAULT (''),
  [nombre_empresa] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_nombre_empresa] DEFAULT (''),
  [direccion_fiscal] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_direccion_fiscal] DEFAULT (''),
  [colonia_fiscal] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_colonia_fiscal] DEFAULT (''),
  [ciudad_fiscal] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_ciudad_fiscal] DEFAULT (''),
  [cod_postal_fiscal] varchar(5) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_cod_postal_fiscal] DEFAULT (''),
  [sigla_rfc] varchar(5) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_sigla_rfc] DEFAULT (''),
  [rfc] varchar(15) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_rfc] DEFAULT (''),
  [telefono_empresa] varchar(15) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_telefono_empresa] DEFAULT (''),
  [frecuencia_cambio_clave] smallint NOT NULL CONSTRAINT [DF_generales_frecuencia_cambio_clave] DEFAULT (0),
  [decimales] smallint NOT NULL CONSTRAINT [DF_generales_decimales] DEFAULT (0),
  [precios_con_impuesto_incluido] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_precios_con_impuesto_incluido] DEFAULT (''),
  [costos_con_impuesto_incluido] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_costos_con_impuesto_incluido] DEFAULT (''),
  [separador_articulos] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_separador_articulos] DEFAULT (''),
  [nombre_localiza1] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_nombre_localiza1] DEFAULT (''),
  [nombre_localiza2] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_nombre_localiza2] DEFAULT (''),
  [nombre_articulo] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_nombre_articulo] DEFAULT (''),
  [nombre_articulo_alterno] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_nombre_articulo_alterno] DEFAULT (''),
  [nombre_cajero] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_nombre_cajero] DEFAULT (''),
  [nombre_vendedor] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_nombre_vendedor] DEFAULT (''),
  [terminologia_sucursal] varchar(12) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_terminologia_sucursal] DEFAULT (''),
  [cantidad_minima] float NOT NULL CONSTRAINT [DF_generales_cantidad_minima] DEFAULT (0),
  [cantidad_maxima] float NOT NULL CONSTRAINT [DF_generales_cantidad_maxima] DEFAULT (0),
  [limite_precio_inferior] float NOT NULL CONSTRAINT [DF_generales_limite_precio_inferior] DEFAULT (0),
  [limite_precio_superior] float NOT NULL CONSTRAINT [DF_generales_limite_precio_superior] DEFAULT (0),
  [hora_inicio_nuevo_dia] datetime NOT NULL CONSTRAINT [DF_generales_hora_inicio_nuevo_dia] DEFAULT ('01/01/1900 00:00:00'),
  [tope_aviso_recoleccion] float NOT NULL CONSTRAINT [DF_generales_tope_aviso_recoleccion] DEFAULT (0),
  [copias_recolecciones] smallint NOT NULL CONSTRAINT [DF_generales_copias_recolecciones] DEFAULT (0),
  [permite_vender_sin_existencia] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_permite_vender_sin_existencia] DEFAULT (''),
  [dias_sin_depurar] smallint NOT NULL CONSTRAINT [DF_generales_dias_sin_depurar] DEFAULT (0),
  [depurar_al_cerrar_el_dia] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_depurar_al_cerrar_el_dia] DEFAULT (''),
  [forma_asignar_puntos_cf] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_forma_asignar_puntos_cf] DEFAULT (''),
  [puntos_x_pesos] varchar(8) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_puntos_x_pesos] DEFAULT (''),
  [pesos_x_puntos] varchar(8) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_pesos_x_puntos] DEFAULT (''),
  [puntos_minimos] int NOT NULL CONSTRAINT [DF_generales_puntos_minimos] DEFAULT (0),
  [id_tarjeta_cf_valida] varchar(5) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_id_tarjeta_cf_valida] DEFAULT (''),
  [tiempo_validez_puntos_cf] smallint NOT NULL CONSTRAINT [DF_generales_tiempo_validez_puntos_cf] DEFAULT (0),
  [veces_cf_dia_sin_clave] smallint NOT NULL CONSTRAINT [DF_generales_veces_cf_dia_sin_clave] DEFAULT (0),
  [exige_captura_cf] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_exige_captura_cf] DEFAULT (''),
  [asigna_puntos_cf_al_redimir] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_asigna_puntos_cf_al_redimir] DEFAULT (''),
  [importacion_automatica_cf] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importacion_automatica_cf] DEFAULT (''),
  [pedir_nip_huella_cf] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_pedir_nip_huella_cf] DEFAULT (''),
  [alta_movim_cualquier_dia] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_alta_movim_cualquier_dia] DEFAULT (''),
  [op_recibe_pedido] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_op_recibe_pedido] DEFAULT (''),
  [op_surte_pedido] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_op_surte_pedido] DEFAULT (''),
  [importa_pedido_afecta_existencia] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_pedido_afecta_existencia] DEFAULT (''),
  [exporta_pedido_afecta_existencia] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_exporta_pedido_afecta_existencia] DEFAULT (''),
  [muestra_codigo_articulo_pedidos] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_muestra_codigo_articulo_pedidos] DEFAULT (''),
  [muestra_costos_pedido_elabora] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_muestra_costos_pedido_elabora] DEFAULT (''),
  [muestra_costos_pedido_recibe] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_muestra_costos_pedido_recibe] DEFAULT (''),
  [muestra_costos_pedido_surte] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_muestra_costos_pedido_surte] DEFAULT (''),
  [muestra_costos_inventario] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_muestra_costos_inventario] DEFAULT (''),
  [genera_pedido_cancelado] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_genera_pedido_cancelado] DEFAULT (''),
  [elige_oferta_de_lista] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_elige_oferta_de_lista] DEFAULT (''),
  [op_entrada_transferencia] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_op_entrada_transferencia] DEFAULT (''),
  [op_salida_transferencia] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_op_salida_transferencia] DEFAULT (''),
  [aplica_nuevos_precios] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_aplica_nuevos_precios] DEFAULT (''),
  [exige_retiro_fodo_inicio] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_exige_retiro_fodo_inicio] DEFAULT (''),
  [redondea_ptje_descuentos] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_redondea_ptje_descuentos] DEFAULT (''),
  [pedir_fondo_inicio] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_pedir_fondo_inicio] DEFAULT (''),
  [simbolo_moneda] varchar(5) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_simbolo_moneda] DEFAULT (''),
  [unidad_monetaria] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_unidad_monetaria] DEFAULT (''),
  [extension_monetaria] varchar(5) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_extension_monetaria] DEFAULT (''),
  [separador_numerico] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_separador_numerico] DEFAULT (''),
  [pedir_motivo_devolucion] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_pedir_motivo_devolucion] DEFAULT (''),
  [hay_articulos_usan_bascula] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_hay_articulos_usan_bascula] DEFAULT (''),
  [fecha_hora_corte_fin_dia] datetime NOT NULL CONSTRAINT [DF_generales_fecha_hora_corte_fin_dia] DEFAULT ('01/01/1900 00:00:00'),
  [importa_existencia] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_existencia] DEFAULT (''),
  [importa_inv_inicial] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_inv_inicial] DEFAULT (''),
  [importa_fecha_entrada] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_fecha_entrada] DEFAULT (''),
  [importa_fecha_salida] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_fecha_salida] DEFAULT (''),
  [importa_fecha_inicial] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_fecha_inicial] DEFAULT (''),
  [importa_costo_entrada] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_costo_entrada] DEFAULT (''),
  [importa_costo_medio] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_costo_medio] DEFAULT (''),
  [importa_costo_promedio_inicial] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_costo_promedio_inicial] DEFAULT (''),
  [importa_costo_reposicion] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_costo_reposicion] DEFAULT (''),
  [importa_localizaciones] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_localizaciones] DEFAULT (''),
  [importa_max_min_reorden] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_max_min_reorden] DEFAULT (''),
  [importa_separador] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_separador] DEFAULT (''),
  [dias_sugiere_compras] smallint NOT NULL CONSTRAINT [DF_generales_dias_sugiere_compras] DEFAULT (0),
  [elimina_cotizacion] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_elimina_cotizacion] DEFAULT (''),
  [sugiere_costo_pedido] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_sugiere_costo_pedido] DEFAULT (''),
  [copias_cambio_documento] smallint NOT NULL CONSTRAINT [DF_generales_copias_cambio_documento] DEFAULT (0),
  [copias_retiro_fondo] smallint NOT NULL CONSTRAINT [DF_generales_copias_retiro_fondo] DEFAULT (0),
  [importe_maximo_fondo_inicio] float NOT NULL CONSTRAINT [DF_generales_importe_maximo_fondo_inicio] DEFAULT (0),
  [servidor_clientes] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_servidor_clientes] DEFAULT (''),
  [base_datos_clientes] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_base_datos_clientes] DEFAULT (''),
  [usuario_clientes] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_usuario_clientes] DEFAULT (''),
  [clave_clientes] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_clave_clientes] DEFAULT (''),
  [provider_clientes] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_provider_clientes] DEFAULT (''),
  [delegacion_fiscal] varchar(100) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_delegacion_fiscal] DEFAULT (''),
  [maximo_intentos_uso_clave] tinyint NOT NULL CONSTRAINT [DF_generales_maximo_intentos_uso_clave] DEFAULT (0),
  [segundos_desasigna_usuarios] int NOT NULL CONSTRAINT [DF_generales_segundos_desasigna_usuarios] DEFAULT (0),
  [version_corvanta] float NOT NULL CONSTRAINT [DF_generales_version_corvanta] DEFAULT (0),
  [importa_cuentas_impuestos] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_cuentas_impuestos] DEFAULT ('S'),
  [importa_cuentas_categorias] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_cuentas_categorias] DEFAULT ('S'),
  [importa_cuentas_proveedores] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_cuentas_proveedores] DEFAULT ('S'),
  [importa_cuentas_pagos] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_cuentas_pagos] DEFAULT ('S'),
  [importa_cuentas_clientes] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_cuentas_clientes] DEFAULT ('S'),
  [importa_cuentas_movimientos] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_cuentas_movimientos] DEFAULT ('S'),
  [importa_cuentas_usuarios] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_cuentas_usuarios] DEFAULT ('S'),
  [importa_password_usuarios] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_generales_importa_password_usuarios] DEFAULT ('S'),
  CONSTRAINT [PK_generales] PRIMARY KEY CLUSTERED ([autoinc])
)
GO

CREATE TABLE [actualizaciones_pendientes] (
  [proceso] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_actualizaciones_pendientes_proceso] DEFAULT (''),
  [version_alcanzada] float NOT NULL CONSTRAINT [DF_actualizaciones_pendientes_version_alcanzada] DEFAULT (0),
  CONSTRAINT [PK_actualizaciones_pendientes] PRIMARY KEY CLUSTERED ([proceso])
)
GO

CREATE TABLE [cajas] (
  [numero] smallint NOT NULL CONSTRAINT [DF_cajas_numero] DEFAULT (0),
  [nombre] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_nombre] DEFAULT (''),
  [tipo_operacion_mas_comun] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_tipo_operacion_mas_comun] DEFAULT (''),
  [muestra_existencias_pantalla] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_muestra_existencias_pantalla] DEFAULT (''),
  [forma_vender] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_forma_vender] DEFAULT (''),
  [cambia_cajero_cada_venta] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_cambia_cajero_cada_venta] DEFAULT (''),
  [tipo_de_maquina] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_tipo_de_maquina] DEFAULT (''),
  [tipo_impresora] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_tipo_impresora] DEFAULT (''),
  [tipo_teclado] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_tipo_teclado] DEFAULT (''),
  [tipo_lector_banda_magnetica] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_tipo_lector_banda_magnetica] DEFAULT (''),
  [modelo_impresor] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_modelo_impresor] DEFAULT (''),
  [imprime_corte_inicial] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_imprime_corte_inicial] DEFAULT (''),
  [codigo_imprimir] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_codigo_imprimir] DEFAULT (''),
  [respalda_venta] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_respalda_venta] DEFAULT (''),
  [genera_auditoria] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_genera_auditoria] DEFAULT (''),
  [forma_operar_usuarios] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_forma_operar_usuarios] DEFAULT (''),
  [huella_remota] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_huella_remota] DEFAULT (''),
  [timeout_huella_remota] smallint NOT NULL CONSTRAINT [DF_cajas_timeout_huella_remota] DEFAULT (0),
  [leyenda_arriba1] varchar(45) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_leyenda_arriba1] DEFAULT (''),
  [leyenda_arriba2] varchar(45) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_leyenda_arriba2] DEFAULT (''),
  [leyenda_arriba3] varchar(45) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_leyenda_arriba3] DEFAULT (''),
  [leyenda_abajo1] varchar(45) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_leyenda_abajo1] DEFAULT (''),
  [leyenda_abajo2] varchar(45) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_leyenda_abajo2] DEFAULT (''),
  [leyenda_abajo3] varchar(45) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_leyenda_abajo3] DEFAULT (''),
  [impresora_ticket] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_impresora_ticket] DEFAULT (''),
  [impresora_cortes] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_impresora_cortes] DEFAULT (''),
  [impresora_catalogos] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_impresora_catalogos] DEFAULT (''),
  [impresora_reportes] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_impresora_reportes] DEFAULT (''),
  [impresora_facturas] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_impresora_facturas] DEFAULT (''),
  [impresora_endosos] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_impresora_endosos] DEFAULT (''),
  [impresora_pedidos] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_impresora_pedidos] DEFAULT (''),
  [impresora_etiquetas] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_impresora_etiquetas] DEFAULT (''),
  [id_impresora_ticket] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_id_impresora_ticket] DEFAULT (''),
  [id_impresora_cortes] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_id_impresora_cortes] DEFAULT (''),
  [id_impresora_catalogos] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_id_impresora_catalogos] DEFAULT (''),
  [id_impresora_reportes] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_id_impresora_reportes] DEFAULT (''),
  [id_impresora_facturas] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_id_impresora_facturas] DEFAULT (''),
  [id_impresora_endosos] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_id_impresora_endosos] DEFAULT (''),
  [id_impresora_pedidos] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_id_impresora_pedidos] DEFAULT (''),
  [id_impresora_etiquetas] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_cajas_id_impresora_etiquetas] DEFAULT (''),
  [minutos_importacion] int NOT NULL CONSTRAINT [DF_cajas_minutos_importacion] DEFAULT (0),
  CONSTRAINT [PK_cajas] PRIMARY KEY CLUSTERED ([numero])
)
GO
CREATE UNIQUE INDEX [UX_cajas_nombre] ON [cajas] ([nombre])
GO

CREATE TABLE [auditoria] (
  [sucursal_operacion] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_auditoria_sucursal_operacion] DEFAULT (''),
  [fecha_hora_mov] datetime NOT NULL CONSTRAINT [DF_auditoria_fecha_hora_mov] DEFAULT ('01/01/1900 00:00:00'),
  [clave_usuario] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_auditoria_clave_usuario] DEFAULT (''),
  [id_funcion] smallint NOT NULL CONSTRAINT [DF_auditoria_id_funcion] DEFAULT (0),
  [caja] smallint NOT NULL CONSTRAINT [DF_auditoria_caja] DEFAULT (0),
  [operacion] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_auditoria_operacion] DEFAULT (''),
  [datos] varchar(255) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_auditoria_datos] DEFAULT (''),
  CONSTRAINT [PK_auditoria] PRIMARY KEY CLUSTERED ([sucursal_operacion], [fecha_hora_mov], [clave_usuario], [id_funcion], [caja], [operacion])
)
GO

CREATE TABLE [impresoras] (
  [id_impresora] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_id_impresora] DEFAULT (''),
  [nombre] varchar(30) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_nombre] DEFAULT (''),
  [retorno_de_carro] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_retorno_de_carro] DEFAULT (''),
  [salto_linea] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_salto_linea] DEFAULT (''),
  [salto_hoja] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_salto_hoja] DEFAULT (''),
  [salta_lineas_inicio] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_salta_lineas_inicio] DEFAULT (''),
  [salta_lineas_final] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_salta_lineas_final] DEFAULT (''),
  [tipo_letra] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_tipo_letra] DEFAULT (''),
  [separacion_entre_lineas] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_separacion_entre_lineas] DEFAULT (''),
  [paso_comprimido] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_paso_comprimido] DEFAULT (''),
  [lineas_por_pagina] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_lineas_por_pagina] DEFAULT (''),
  [corta_papel] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_corta_papel] DEFAULT (''),
  [suelta_hoja] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_suelta_hoja] DEFAULT (''),
  [reset_impresora] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_reset_impresora] DEFAULT (''),
  [lectura_bascula] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_lectura_bascula] DEFAULT (''),
  [abre_cajon] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_abre_cajon] DEFAULT (''),
  [codigo_barras] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_codigo_barras] DEFAULT (''),
  [calor_impresora] smallint NOT NULL CONSTRAINT [DF_impresoras_calor_impresora] DEFAULT (0),
  [columnas] smallint NOT NULL CONSTRAINT [DF_impresoras_columnas] DEFAULT (0),
  [tipo_impresora] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_tipo_impresora] DEFAULT (''),
  [vista_previa] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_vista_previa] DEFAULT (''),
  [tipo_letra_inicio] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_tipo_letra_inicio] DEFAULT (''),
  [tipo_letra_fin] varchar(50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_impresoras_tipo_letra_fin] DEFAULT (''),
  CONSTRAINT [PK_impresoras] PRIMARY KEY CLUSTERED ([id_impresora])
)
GO

CREATE TABLE [folios] (
  [id_folio] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_folios_id_folio] DEFAULT (''),
  [id_caja] int NOT NULL CONSTRAINT [DF_folios_id_caja] DEFAULT (0),
  [folio] int NOT NULL CONSTRAINT [DF_folios_folio] DEFAULT (0),
  [descripcion] varchar(30) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_folios_descripcion] DEFAULT (''),
  [folio_limite] int NOT NULL CONSTRAINT [DF_folios_folio_limite] DEFAULT (0),
  CONSTRAINT [PK_folios] PRIMARY KEY CLUSTERED ([id_folio], [id_caja])
)
GO

CREATE TABLE [fun_funciones] (
  [id_funcion] smallint NOT NULL CONSTRAINT [DF_fun_funciones_id_funcion] DEFAULT (0),
  [descripcion] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_funciones_descripcion] DEFAULT (''),
  [con_clave] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_funciones_con_clave] DEFAULT (''),
  [registra_auditoria] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_funciones_registra_auditoria] DEFAULT (''),
  [posicion_llave] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_funciones_posicion_llave] DEFAULT (''),
  CONSTRAINT [PK_fun_funciones] PRIMARY KEY CLUSTERED ([id_funcion])
)
GO

CREATE TABLE [fun_grupos] (
  [clave_grupo] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_grupos_clave_grupo] DEFAULT (''),
  [descripcion] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_grupos_descripcion] DEFAULT (''),
  [estatus] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_grupos_estatus] DEFAULT (''),
  CONSTRAINT [PK_fun_grupos] PRIMARY KEY CLUSTERED ([clave_grupo])
)
GO

CREATE TABLE [fun_usuarios] (
  [clave_usuario] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_usuarios_clave_usuario] DEFAULT (''),
  [clave_secreta] varchar(128) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_usuarios_clave_secreta] DEFAULT (''),
  [nombre] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_usuarios_nombre] DEFAULT (''),
  [fecha_expira] datetime NOT NULL CONSTRAINT [DF_fun_usuarios_fecha_expira] DEFAULT ('01/01/1900 00:00:00'),
  [estatus] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_usuarios_estatus] DEFAULT (''),
  [grupo] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_usuarios_grupo] DEFAULT (''),
  [long_huella] smallint NOT NULL CONSTRAINT [DF_fun_usuarios_long_huella] DEFAULT (0),
  [huella] image NOT NULL CONSTRAINT [DF_fun_usuarios_huella] DEFAULT (0x),
  [que_dedo] smallint NOT NULL CONSTRAINT [DF_fun_usuarios_que_dedo] DEFAULT (0),
  [porcentaje_comision] float NOT NULL CONSTRAINT [DF_fun_usuarios_porcentaje_comision] DEFAULT (0),
  [intentos_uso_clave] tinyint NOT NULL CONSTRAINT [DF_fun_usuarios_intentos_uso_clave] DEFAULT (0),
  [cuenta_faltante] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_usuarios_cuenta_faltante] DEFAULT (''),
  [cuenta_sobrante] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_usuarios_cuenta_sobrante] DEFAULT (''),
  CONSTRAINT [PK_fun_usuarios] PRIMARY KEY CLUSTERED ([clave_usuario])
)
GO

CREATE TABLE [fun_derechos] (
  [grupo_usuario] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_derechos_grupo_usuario] DEFAULT (''),
  [clave] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_derechos_clave] DEFAULT (''),
  [funcion] smallint NOT NULL CONSTRAINT [DF_fun_derechos_funcion] DEFAULT (0),
  [permite] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_derechos_permite] DEFAULT (''),
  [otorga] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_fun_derechos_otorga] DEFAULT (''),
  CONSTRAINT [PK_fun_derechos] PRIMARY KEY CLUSTERED ([grupo_usuario], [clave], [funcion])
)
GO

CREATE TABLE [concentrador_modificados] (
  [id_tabla] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_modificados_id_tabla] DEFAULT (''),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_modificados_sucursal] DEFAULT (''),
  [codigo1] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_modificados_codigo1] DEFAULT (''),
  [codigo2] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_modificados_codigo2] DEFAULT (''),
  [accion_cm] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_modificados_accion_cm] DEFAULT (''),
  CONSTRAINT [PK_concentrador_modificados] PRIMARY KEY CLUSTERED ([id_tabla], [sucursal], [codigo1], [codigo2], [accion_cm])
)
GO

CREATE TABLE [concentrador_modificados_articulos] (
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_modificados_articulos_sucursal] DEFAULT (''),
  [cod_articulo] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_modificados_articulos_cod_articulo] DEFAULT (''),
  [accion_cm] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_modificados_articulos_accion_cm] DEFAULT (''),
  CONSTRAINT [PK_concentrador_modificados_articulos] PRIMARY KEY CLUSTERED ([sucursal], [cod_articulo], [accion_cm])
)
GO

CREATE TABLE [concentrador_modificados_movimientos] (
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_modificados_movimientos_sucursal] DEFAULT (''),
  [id_movimiento] int NOT NULL CONSTRAINT [DF_concentrador_modificados_movimientos_id_movimiento] DEFAULT (0),
  [accion_cm] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_modificados_movimientos_accion_cm] DEFAULT (''),
  CONSTRAINT [PK_concentrador_modificados_movimientos] PRIMARY KEY CLUSTERED ([sucursal], [id_movimiento], [accion_cm])
)
GO

CREATE TABLE [concentrador_procesos] (
  [tabla] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_procesos_tabla] DEFAULT (''),
  [proceso] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_procesos_proceso] DEFAULT (''),
  [sucursal_origen] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_procesos_sucursal_origen] DEFAULT (''),
  [sucursal_destino] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_procesos_sucursal_destino] DEFAULT (''),
  CONSTRAINT [PK_concentrador_procesos] PRIMARY KEY CLUSTERED ([tabla], [proceso], [sucursal_origen], [sucursal_destino])
)
GO

CREATE TABLE [concentrador_estatus] (
  [fecha_hora] datetime NOT NULL CONSTRAINT [DF_concentrador_estatus_fecha_hora] DEFAULT ('01/01/1900 00:00:00'),
  [tabla] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_estatus_tabla] DEFAULT (''),
  [proceso] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_estatus_proceso] DEFAULT (''),
  [estatus] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_estatus_estatus] DEFAULT (''),
  [sucursal_origen] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_estatus_sucursal_origen] DEFAULT (''),
  [sucursal_destino] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_estatus_sucursal_destino] DEFAULT (''),
  [observaciones] varchar(255) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_estatus_observaciones] DEFAULT (''),
  [sucursal_opera] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_concentrador_estatus_sucursal_opera] DEFAULT (''),
  CONSTRAINT [PK_concentrador_estatus] PRIMARY KEY CLUSTERED ([fecha_hora], [tabla], [sucursal_opera])
)
GO

CREATE TABLE [tarjetas_regalo] (
  [sucursal_genera] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_tarjetas_regalo_sucursal_genera] DEFAULT (''),
  [id_tarjeta] int NOT NULL CONSTRAINT [DF_tarjetas_regalo_id_tarjeta] DEFAULT (0),
  [id_movimiento_genera] int NOT NULL CONSTRAINT [DF_tarjetas_regalo_id_movimiento_genera] DEFAULT (0),
  [sucursal_canjea] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_tarjetas_regalo_sucursal_canjea] DEFAULT (''),
  [id_movimiento_canjea] int NOT NULL CONSTRAINT [DF_tarjetas_regalo_id_movimiento_canjea] DEFAULT (0),
  [fecha_genera] datetime NOT NULL CONSTRAINT [DF_tarjetas_regalo_fecha_genera] DEFAULT ('01/01/1900 00:00:00'),
  [fecha_canjea] datetime NOT NULL CONSTRAINT [DF_tarjetas_regalo_fecha_canjea] DEFAULT ('01/01/1900 00:00:00'),
  [modificado] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_tarjetas_regalo_modificado] DEFAULT ('S'),
  CONSTRAINT [PK_tarjetas_regalo] PRIMARY KEY CLUSTERED ([sucursal_genera], [id_tarjeta])
)
GO

CREATE TABLE [clientes_monedero] (
  [id_tarjeta] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_monedero_id_tarjeta] DEFAULT (''),
  [num_cliente] int NOT NULL CONSTRAINT [DF_clientes_monedero_num_cliente] DEFAULT (0),
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_monedero_sucursal] DEFAULT (''),
  [nombre] varchar(60) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_monedero_nombre] DEFAULT (''),
  [email] varchar(180) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_monedero_email] DEFAULT (''),
  CONSTRAINT [PK_clientes_monedero] PRIMARY KEY CLUSTERED ([id_tarjeta])
)
GO
CREATE INDEX [IX_num_cliente] ON [clientes_monedero] ([num_cliente], [sucursal])
GO
CREATE INDEX [IX_nombre] ON [clientes_monedero] ([nombre])
GO
CREATE INDEX [IX_email] ON [clientes_monedero] ([email])
GO

CREATE TABLE [ventas_pendientes] (
  [id_caja] smallint NOT NULL CONSTRAINT [DF_ventas_pendientes_id_caja] DEFAULT (0),
  [cajero] varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ventas_pendientes_cajero] DEFAULT (''),
  [fecha_hora] datetime NOT NULL CONSTRAINT [DF_ventas_pendientes_fecha_hora] DEFAULT ('01/01/1900 00:00:00'),
  [CodigoOperacion] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ventas_pendientes_CodigoOperacion] DEFAULT (''),
  [ContadorIdComponentes] int NOT NULL CONSTRAINT [DF_ventas_pendientes_ContadorIdComponentes] DEFAULT (0),
  [ContadorArticuloRegistrado] int NOT NULL CONSTRAINT [DF_ventas_pendientes_ContadorArticuloRegistrado] DEFAULT (0),
  [IdMovimientoRecuperado] int NOT NULL CONSTRAINT [DF_ventas_pendientes_IdMovimientoRecuperado] DEFAULT (0),
  [FolioVentaRecuperado] int NOT NULL CONSTRAINT [DF_ventas_pendientes_FolioVentaRecuperado] DEFAULT (0),
  [FolioMostradorRecuperado] int NOT NULL CONSTRAINT [DF_ventas_pendientes_FolioMostradorRecuperado] DEFAULT (0),
  [FolioOrdenServicioRecuperado] int NOT NULL CONSTRAINT [DF_ventas_pendientes_FolioOrdenServicioRecuperado] DEFAULT (0),
  [FolioApartadoRecuperado] int NOT NULL CONSTRAINT [DF_ventas_pendientes_FolioApartadoRecuperado] DEFAULT (0),
  [FolioCotizacionRecuperado] int NOT NULL CONSTRAINT [DF_ventas_pendientes_FolioCotizacionRecuperado] DEFAULT (0),
  [FormaSumarComponentesEnOrdenes] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ventas_pendientes_FormaSumarComponentesEnOrdenes] DEFAULT (''),
  [TotalVenta] float NOT NULL CONSTRAINT [DF_ventas_pendientes_TotalVenta] DEFAULT (0),
  [ImprimirTicketFactura] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_ventas_pendientes_ImprimirTicketFactura] DEFAULT (''),
  CONSTRAINT [PK_ventas_pendientes] PRIMARY KEY CLUSTERED ([id_caja], [cajero], [fecha_hora])
)
GO

CREATE TABLE [articulos_componentes_edicion] (
  [cod_articulo_base] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_articulos_componentes_edicion_cod_articulo_base] DEFAULT (''),
  [numero_caja] smallint NOT NULL CONSTRAINT [DF_articulos_componentes_edicion_numero_caja] DEFAULT (0),
  CONSTRAINT [PK_articulos_componentes_edicion] PRIMARY KEY CLUSTERED ([cod_articulo_base])
)
GO

CREATE TABLE [clientes_puntos] (
  [tarjeta_cf] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_puntos_tarjeta_cf] DEFAULT (''),
  [sucursal_opera] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_puntos_sucursal_opera] DEFAULT (''),
  [id_movimiento] int NOT NULL CONSTRAINT [DF_clientes_puntos_id_movimiento] DEFAULT (0),
  [id_opera_cf] int NOT NULL CONSTRAINT [DF_clientes_puntos_id_opera_cf] DEFAULT (0),
  [fecha_movimiento] datetime NOT NULL CONSTRAINT [DF_clientes_puntos_fecha_movimiento] DEFAULT ('01/01/1900 00:00:00'),
  [estatus] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_puntos_estatus] DEFAULT (''),
  [puntos] int NOT NULL CONSTRAINT [DF_clientes_puntos_puntos] DEFAULT (0),
  [saldo_anterior] int NOT NULL CONSTRAINT [DF_clientes_puntos_saldo_anterior] DEFAULT (0),
  [modificado] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_puntos_modificado] DEFAULT (''),
  CONSTRAINT [PK_clientes_puntos] PRIMARY KEY CLUSTERED ([tarjeta_cf], [sucursal_opera], [id_movimiento], [id_opera_cf])
)
GO

CREATE TABLE [clientes_puntos_recibidos] (
  [tarjeta_cf] varchar(20) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_puntos_recibidos_tarjeta_cf] DEFAULT (''),
  [sucursal_opera] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_puntos_recibidos_sucursal_opera] DEFAULT (''),
  [id_movimiento] int NOT NULL CONSTRAINT [DF_clientes_puntos_recibidos_id_movimiento] DEFAULT (0),
  [id_opera_cf] int NOT NULL CONSTRAINT [DF_clientes_puntos_recibidos_id_opera_cf] DEFAULT (0),
  [puntos] int NOT NULL CONSTRAINT [DF_clientes_puntos_recibidos_puntos] DEFAULT (0),
  CONSTRAINT [PK_clientes_puntos_recibidos] PRIMARY KEY CLUSTERED ([tarjeta_cf], [sucursal_opera], [id_movimiento], [id_opera_cf])
)
GO

CREATE TABLE [clientes_cobrar_maestro] (
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_cobrar_maestro_sucursal] DEFAULT (''),
  [numero_cliente] int NOT NULL CONSTRAINT [DF_clientes_cobrar_maestro_numero_cliente] DEFAULT (0),
  [sucursal_cliente] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_cobrar_maestro_sucursal_cliente] DEFAULT (''),
  [id_movim_opera] int NOT NULL CONSTRAINT [DF_clientes_cobrar_maestro_id_movim_opera] DEFAULT (0),
  [estatus] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_cobrar_maestro_estatus] DEFAULT (''),
  [importe_cargo] float NOT NULL CONSTRAINT [DF_clientes_cobrar_maestro_importe_cargo] DEFAULT (0),
  [importe_abonado] float NOT NULL CONSTRAINT [DF_clientes_cobrar_maestro_importe_abonado] DEFAULT (0),
  [importe_cargo_dolares] float NOT NULL CONSTRAINT [DF_clientes_cobrar_maestro_importe_cargo_dolares] DEFAULT (0),
  [tipo_cambio] float NOT NULL CONSTRAINT [DF_clientes_cobrar_maestro_tipo_cambio] DEFAULT (0),
  CONSTRAINT [PK_clientes_cobrar_maestro] PRIMARY KEY CLUSTERED ([sucursal], [numero_cliente], [sucursal_cliente], [id_movim_opera])
)
GO

CREATE TABLE [clientes_cobrar_detalle] (
  [sucursal] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_cobrar_detalle_sucursal] DEFAULT (''),
  [numero_cliente] int NOT NULL CONSTRAINT [DF_clientes_cobrar_detalle_numero_cliente] DEFAULT (0),
  [sucursal_cliente] varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_cobrar_detalle_sucursal_cliente] DEFAULT (''),
  [id_movim_opera] int NOT NULL CONSTRAINT [DF_clientes_cobrar_detalle_id_movim_opera] DEFAULT (0),
  [fecha_opera] datetime NOT NULL CONSTRAINT [DF_clientes_cobrar_detalle_fecha_opera] DEFAULT ('01/01/1900 00:00:00'),
  [folio_movimiento] int NOT NULL CONSTRAINT [DF_clientes_cobrar_detalle_folio_movimiento] DEFAULT (0),
  [cod_movimiento] varchar(4) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_cobrar_detalle_cod_movimiento] DEFAULT (''),
  [saldo_afecta] varchar(1) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_clientes_cobrar_detalle_saldo_afecta] DEFAULT (''),
  [importe_opera] float NOT NULL CONSTRAINT [DF_clientes_cobrar_detalle_importe_opera] DEFAULT (0),
  CONSTRAINT [PK_clientes_cobrar_detalle] PRIMARY KEY CLUSTERED ([sucursal], [numero_cliente], [sucursal_cliente], [id_movim_opera], [fecha_opera])
)
GO

CREATE VIEW [vsReporteVentasXCorte] AS
  SELECT mt.descripcion AS descripcion, cd.cod_movimiento AS cod_movimiento, cd.sucursal AS sucursal, cd.fecha_hora_corte AS fecha_corte,
  COUNT(DISTINCT CASE WHEN cd.sigla_pago = 'EFE' AND cd.importe_venta >= 0 THEN cd.id_movimiento END) - COUNT(DISTINCT CASE WHEN cd.sigla_pago = 'EFE' AND cd.importe_venta < 0 THEN cd.id_movimiento END) AS cantidad_efectivo,
  SUM(CASE WHEN cd.sigla_pago = 'EFE' THEN cd.importe_pago_pesos ELSE 0 END) AS importe_efectivo,
  COUNT(DISTINCT CASE WHEN cd.sigla_pago <> 'EFE' AND cd.importe_venta >= 0 THEN cd.id_movimiento END) - COUNT(DISTINCT CASE WHEN cd.sigla_pago <> 'EFE' AND cd.importe_venta < 0 THEN cd.id_movimiento END) AS cantidad_documento,
  SUM(CASE WHEN cd.sigla_pago <> 'EFE' THEN cd.importe_pago_pesos ELSE 0 END) AS importe_documento
  FROM cortes_detalle cd INNER JOIN movimientos_tipos mt ON mt.codigo_movimiento = cd.cod_movimiento
  GROUP BY mt.descripcion, cd.cod_movimiento, cd.sucursal, cd.fecha_hora_corte
GO

