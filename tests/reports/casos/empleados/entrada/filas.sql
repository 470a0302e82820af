update generales set sucursal_matriz = '001', numero_sucursal = '001', hora_inicio_nuevo_dia = '1900-01-01 00:00:00', precios_con_impuesto_incluido = 'S';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into sucursales (id_sucursal,nombre) values ('002','NORTE');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('V01','VENTA MOSTRADOR','V');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('DEV','DEVOLUCION','V');
insert into fun_usuarios (clave_usuario,nombre,porcentaje_comision) values ('C1','CAJERA UNO',10);
insert into fun_usuarios (clave_usuario,nombre,porcentaje_comision) values ('C2','CAJERO DOS',0);
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('A1','ARTICULO UNO');
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('KIT','PAQUETE');
-- C1: 30 units, a line of 116 with 16 of taxes among them
insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento,fecha_hora_corte,cajero_corte,cod_vendedor) values (1,'001','V','2024-03-05 10:00:00','V01','2024-03-05 21:00:00','C1','');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,es_un_componente,cantidad,total_neto,valor_descuentos,valor_iva,valor_ieps) values (1,'001',1,'A1','N',-1,116,0,16,0);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,es_un_componente,cantidad,total_neto,valor_descuentos,valor_iva,valor_ieps) values (1,'001',2,'A1','N',-29,232,10,32,0);
-- a kit component: out of the amounts
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,es_un_componente,cantidad,total_neto,valor_descuentos,valor_iva,valor_ieps) values (1,'001',3,'KIT','S',-5,500,0,0,0);
-- C2: 70 units in another branch, and a return of 2 of them
insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento,fecha_hora_corte,cajero_corte,cod_vendedor) values (2,'002','V','2024-03-06 10:00:00','V01','2024-03-06 21:00:00','C2','');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,es_un_componente,cantidad,total_neto,valor_descuentos,valor_iva,valor_ieps) values (2,'002',1,'A1','N',-72,812,0,112,0);
insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento,fecha_hora_corte,cajero_corte,cod_vendedor) values (3,'002','V','2024-03-07 10:00:00','DEV','2024-03-07 21:00:00','C2','');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,es_un_componente,cantidad,total_neto,valor_descuentos,valor_iva,valor_ieps) values (3,'002',1,'A1','N',2,-23.2,0,-3.2,0);
-- the cut of the day after the period
insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento,fecha_hora_corte,cajero_corte,cod_vendedor) values (4,'001','V','2024-04-01 10:00:00','V01','2024-04-01 00:00:00','C1','');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,es_un_componente,cantidad,total_neto,valor_descuentos,valor_iva,valor_ieps) values (4,'001',1,'A1','N',-1000,1000,0,0,0);
-- layaway payments: one of a delivered layaway is left out
insert into apartados_maestro (num_apartado,estatus) values (1,'P');
insert into apartados_maestro (num_apartado,estatus) values (2,'G');
insert into apartados_pagos (num_apartado,id_pago,importe_pago,sucursal,fecha_hora_corte) values (1,1,150,'001','2024-03-10 21:00:00');
insert into apartados_pagos (num_apartado,id_pago,importe_pago,sucursal,fecha_hora_corte) values (2,1,99,'001','2024-03-10 21:00:00');
