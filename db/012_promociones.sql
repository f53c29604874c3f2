-- Promotion units at the till are counted per open sale: a promotion applied in one of a
-- register's three parallel sales must not use up the units of another customer's sale.

ALTER TABLE VENTAPROMO ADD VENTA SMALLINT DEFAULT 1;

DROP INDEX IX_VENTAPROMO_CAJA;
CREATE INDEX IX_VENTAPROMO_CAJA ON VENTAPROMO (CAJA, VENTA, CODIDBASICO);
