/* Loaded into a program under test with LD_PRELOAD: every allocation of at
 * least VORLENTA_FAIL_ALLOCATION_AT bytes fails, as when memory runs out,
 * so a test can see what the program does then without using the memory. */
#include <errno.h>
#include <stdlib.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern void* __libc_calloc(size_t count, size_t size);

static size_t FailingSize(void) {
    static size_t size = 0;
    if (size == 0) {
        const char* set = getenv("VORLENTA_FAIL_ALLOCATION_AT");
        size = set != NULL ? (size_t)strtoull(set, NULL, 10) : (size_t)-1;
        if (size == 0) size = (size_t)-1;
    }
    return size;
}

void* malloc(size_t size) {
    if (size >= FailingSize()) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_malloc(size);
}

void* realloc(void* block, size_t size) {
    if (size >= FailingSize()) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_realloc(block, size);
}

void* calloc(size_t count, size_t size) {
    if (size != 0 && count >= FailingSize() / size) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_calloc(count, size);
}
