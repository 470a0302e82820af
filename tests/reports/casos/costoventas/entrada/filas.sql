-- the seeded database has no company row: one first, for the settings that follow
insert into generales (sucursal_matriz) select '' from dual where not exists (select * from generales);
update generales set sucursal_matriz = '001', numero_sucursal = '001', nombre_empresa = 'Mi Empresa S.A. de C.V.', decimales = 2, hora_inicio_nuevo_dia = '1900-01-01 00:00:00', precios_con_impuesto_incluido = 'S', costos_con_impuesto_incluido = 'S';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
delete from movimientos_tipos;
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('010','VENTA MOSTRADOR','V');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('020','DEVOLUCION','T');
delete from impuestos;
insert into impuestos (cod_impuesto,descripcion,porcentaje,iva_o_ieps) values ('A','IVA 16%',16,'I');
insert into provedores_maestro (cod_provedor,nombre) values ('PR1','PROVEEDOR UNO');
insert into provedores_maestro (cod_provedor,nombre) values ('PR2','PROVEEDOR DOS');
insert into articulos_maestro (cod_articulo,descripcion_larga,cod_provedor,tipo_articulo) values ('CAMISA','CAMISA MANGA LARGA','PR1','N');
insert into articulos_maestro (cod_articulo,descripcion_larga,cod_provedor,tipo_articulo) values ('JABON','JABON DE TOCADOR','PR2','N');
insert into articulos_maestro (cod_articulo,descripcion_larga,cod_provedor,tipo_articulo) values ('KIT','KIT DE BAÑO','PR2','N');
insert into articulos_maestro (cod_articulo,descripcion_larga,cod_provedor,tipo_articulo) values ('TOALLA','TOALLA','PR2','N');
-- February: two shirts at 116 each with a cost of 116 with VAT
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,fecha_hora_corte) values (1,'001','010','2024-02-20 10:00:00','2024-02-20 21:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,es_un_componente,cantidad,total_neto,valor_iva,codigo_iva,costo_promedio) values (1,'001',1,'CAMISA','CAMISA','N',-2,232,32,'A',58);
-- March: one shirt returned, soap under a tax code with no row, a kit with its components
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,fecha_hora_corte) values (2,'001','010','2024-03-05 10:00:00','2024-03-05 21:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,es_un_componente,cantidad,total_neto,valor_iva,codigo_iva,costo_promedio) values (2,'001',1,'JABON','JABON','N',-4,40,0,'Z',5);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,es_un_componente,cantidad,total_neto,valor_iva,codigo_iva,costo_promedio) values (2,'001',2,'KIT','KIT','N',-1,116,16,'A',58);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,es_un_componente,cantidad,total_neto,valor_iva,codigo_iva,costo_promedio) values (2,'001',3,'TOALLA','KIT','S',-1,0,0,'A',30);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,es_un_componente,cantidad,total_neto,valor_iva,codigo_iva,costo_promedio) values (2,'001',4,'JABON','KIT','S',-1,0,0,'A',5);
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,fecha_hora_corte) values (3,'001','020','2024-03-06 11:00:00','2024-03-06 21:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,es_un_componente,cantidad,total_neto,valor_iva,codigo_iva,costo_promedio) values (3,'001',1,'CAMISA','CAMISA','N',1,-116,-16,'A',58);
