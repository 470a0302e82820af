update generales set sucursal_matriz = '001', numero_sucursal = '001', hora_inicio_nuevo_dia = '1900-01-01 06:00:00', precios_con_impuesto_incluido = 'S';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('V01','VENTA MOSTRADOR','V');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('DEV','DEVOLUCION','V');
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('A1','ARTICULO UNO');
-- Sunday 10 March at 23:30 and Saturday 9 March at 22:59
insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento) values (1,'001','V','2024-03-10 23:30:00','V01');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,es_un_componente,cantidad,total_neto,valor_descuentos,valor_iva,valor_ieps) values (1,'001',1,'A1','N',-2,200,0,0,0);
insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento) values (2,'001','V','2024-03-09 22:59:00','V01');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,es_un_componente,cantidad,total_neto,valor_descuentos,valor_iva,valor_ieps) values (2,'001',1,'A1','N',-1.5,116,0,16,0);
-- two Mondays at ten, and a return on the second
insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento) values (3,'001','V','2024-03-04 10:15:00','V01');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,es_un_componente,cantidad,total_neto,valor_descuentos,valor_iva,valor_ieps) values (3,'001',1,'A1','N',-3,300,10,0,0);
insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento) values (4,'001','V','2024-03-11 10:45:00','V01');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,es_un_componente,cantidad,total_neto,valor_descuentos,valor_iva,valor_ieps) values (4,'001',1,'A1','N',-4,1400,0,0,0);
insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento) values (5,'001','V','2024-03-11 10:50:00','DEV');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,es_un_componente,cantidad,total_neto,valor_descuentos,valor_iva,valor_ieps) values (5,'001',1,'A1','N',1,-350,0,0,0);
-- the midnight after the final date is out
insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento) values (6,'001','V','2024-03-12 00:00:00','V01');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,es_un_componente,cantidad,total_neto,valor_descuentos,valor_iva,valor_ieps) values (6,'001',1,'A1','N',-9,900,0,0,0);
