/* One entry of the JOHAP92 mapping tables: search key first. */
#ifndef JOHAP92_TABLE_ENTRY_H
#define JOHAP92_TABLE_ENTRY_H

#include <stdint.h>

typedef struct icv_map_entry {
    uint32_t key;
    uint32_t value;
} icv_map_entry;

#endif
