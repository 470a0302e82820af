update generales set sucursal_matriz = '001', numero_sucursal = '001', hora_inicio_nuevo_dia = '1900-01-01 00:00:00';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into sucursales (id_sucursal,nombre) values ('002','NORTE');
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('A1','ARTICULO CUADRADO');
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('A2','ARTICULO DE MAS');
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('A3','ARTICULO DE MENOS');
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('A4','VENDIDO SIN SURTIR');
-- issued 10, sold 7, returned 3: no difference
insert into pedidos_maestro (id_pedido,sucursal,fecha_hora_pedido,cod_movimiento,estatus) values (1,'001','2024-03-02 10:00:00','SBT','C');
insert into pedidos_detalle (id_pedido,sucursal,id_articulo,codigo_articulo,cantidad_recibe_surte) values (1,'001',1,'A1',-10);
insert into pedidos_detalle (id_pedido,sucursal,id_articulo,codigo_articulo,cantidad_recibe_surte) values (1,'001',2,'A2',5);
insert into pedidos_detalle (id_pedido,sucursal,id_articulo,codigo_articulo,cantidad_recibe_surte) values (1,'001',3,'A3',2);
insert into pedidos_maestro (id_pedido,sucursal,fecha_hora_pedido,cod_movimiento,estatus) values (2,'001','2024-03-20 10:00:00','DTB','C');
insert into pedidos_detalle (id_pedido,sucursal,id_articulo,codigo_articulo,cantidad_recibe_surte) values (2,'001',1,'A1',3);
-- an open order does not count
insert into pedidos_maestro (id_pedido,sucursal,fecha_hora_pedido,cod_movimiento,estatus) values (3,'001','2024-03-21 10:00:00','SBT','A');
insert into pedidos_detalle (id_pedido,sucursal,id_articulo,codigo_articulo,cantidad_recibe_surte) values (3,'001',1,'A1',100);
insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento) values (1,'001','V','2024-03-05 10:00:00','V01');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad) values (1,'001',1,'A1',-7);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad) values (1,'001',2,'A2',-1);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad) values (1,'001',3,'A3',-4.5);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad) values (1,'001',4,'A4',-9);
