-- The demo tables (src/core/db/DemoCatalogue.cpp) and the sequences the
-- generated inserts draw their keys from.
create table t_user (
    id number primary key,
    name varchar2(100) not null,
    email varchar2(200),
    birthday date,
    remark clob,
    delflag number not null,
    rowtime date,
    rowver number
);
create table t_order (
    order_no varchar2(32) not null primary key,
    customer varchar2(100),
    amount number,
    created date
);
create table t_order_item (
    id number primary key,
    pid varchar2(32) not null,
    product varchar2(100),
    qty number,
    price number
);
create sequence t_user_seq;
create sequence t_order_item_seq;
create sequence java_seq;
