/*
 * reference_gen: recomputes the processor-independent reference checksums
 * (reference/checksums.tsv) from first principles, without a line of the
 * program's own code: the range walk, the formulas and the batch layout are
 * written out again here in plain C, and the digest is OpenSSL's MD5.
 *
 *   reference_gen --check FILE [--kinds K,K] [-j N]
 *       recomputes every entry of FILE (or of the kinds named) and prints
 *       "kind<TAB>profiles<TAB>computed<TAB>ok|DIFFERS" per entry, in file
 *       order; exit 1 if an entry differs or a line is not understood.
 *   reference_gen --count-one-div-sqrt [-j N]
 *       prints how many inputs of dck_one_div_sqrt's range get another
 *       single from the 2.6.4 formula than from the 3.2.2 one.
 *   -j N: how many computations run at once; by default one per processor
 *       this process may run on (a taskset is honoured).
 *
 * Build it with -O2 -ffp-contract=off -fno-fast-math on x86-64 (SSE2): every
 * formula below is the plain C expression whose IEEE operations round exactly
 * as the kind prescribes, so a contracted a*b+c or an x87 intermediate would
 * silently compute other bits.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <math.h>
#include <pthread.h>
#include <sched.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <openssl/evp.h>

/* An x87 intermediate or a fast-math shortcut would round differently. */
#if !defined(__x86_64__) || !defined(__SSE2_MATH__)
#error "build for x86-64 with SSE2 math"
#endif
#ifdef __FAST_MATH__
#error "build without -ffast-math"
#endif

/* ------------------------------------------------------------------------ */
/* Bit patterns                                                              */

static inline float float_of(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

static inline uint32_t bits_of(float f)
{
    uint32_t bits;
    memcpy(&bits, &f, sizeof bits);
    return bits;
}

static inline double double_of(uint64_t bits)
{
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

/* ------------------------------------------------------------------------ */
/* Ranges                                                                    */

enum { BATCH = 2048, GROUP = 8 };

struct range {
    uint32_t first_exponent, last_exponent, last_sign;
    uint32_t mantissa_count, last_limit;
};

enum range_class { RANGE_DEFAULT, RANGE_SIGNED, RANGE_PI, RANGE_MILLION };

/*
 * The Pi and million ranges take their last exponent from a single's bit
 * pattern through the mask 0x78000000, which drops the low four exponent
 * bits: harmless for Pi (exponent field 128), but for 1000000.0 (field 146)
 * it gives 144, so that range really ends at 249999.984375.
 */
static struct range range_of(enum range_class c)
{
    struct range r = {1, 254, 0, 0x800000, 0};
    uint32_t limit_pattern;
    switch (c) {
    case RANGE_DEFAULT:
        break;
    case RANGE_SIGNED:
        r.first_exponent = 3;
        r.last_exponent = 252;
        r.last_sign = 1;
        break;
    case RANGE_PI:
    case RANGE_MILLION:
        limit_pattern = c == RANGE_PI ? bits_of(3.14159265358979323846f) : bits_of(1000000.0f);
        r.last_exponent = (limit_pattern & 0x78000000u) >> 23;
        r.last_limit = limit_pattern & 0x7FFFFFu;
        break;
    }
    /* The count is cut to a multiple of 16 and a zero limit means "the same
     * count"; neither changes any of today's ranges, both would change a new
     * one. */
    r.mantissa_count &= ~15u;
    if (r.last_limit == 0)
        r.last_limit = r.mantissa_count;
    return r;
}

/*
 * Walks the exponents lo..hi of a range (exponent, then sign, then batch),
 * filling each batch with its input patterns and handing it to the consumer
 * with its length h. done steps by the full batch size, so only the very last
 * batch of an exponent and sign can be short.
 */
typedef void batch_consumer(void *ctx, uint32_t *slots, uint32_t h);

static void walk(const struct range *r, uint32_t lo, uint32_t hi, batch_consumer *consume, void *ctx)
{
    uint32_t slots[BATCH] __attribute__((aligned(16)));
    for (uint32_t e = lo; e <= hi; e++) {
        uint32_t count = e == r->last_exponent ? r->last_limit : r->mantissa_count;
        for (uint32_t sign = 0; sign <= r->last_sign; sign++) {
            uint32_t batches = (count - 1) / BATCH + 1;
            uint32_t done = 0;
            for (uint32_t b = 0; b < batches; b++, done += BATCH) {
                uint32_t h = count - done < BATCH ? count - done : BATCH;
                for (uint32_t l = 0; l < h; l++)
                    slots[l] = (e << 23) | ((done + l) & 0x7FFFFFu) | (sign << 31);
                consume(ctx, slots, h);
            }
        }
    }
}

/* ------------------------------------------------------------------------ */
/* The software sine of the 3.2.2 x86-64 build                               */

/* Cephes' double-precision polynomials: sin(y) = y + y^3 P(y^2) and
 * cos(y) = 1 - y^2/2 + y^4 Q(y^2) on |y| <= Pi/4, highest coefficient first. */
static const double sine_p[6] = {
    1.58962301576546568060e-10, -2.50507477628578072866e-8, 2.75573136213857245213e-6,
    -1.98412698295895385996e-4, 8.33333333332211858878e-3,  -1.66666666666666307295e-1,
};
static const double cosine_q[6] = {
    -1.13585365213876817300e-11, 2.08757008419747316778e-9, -2.75573141792967388112e-7,
    2.48015872888517045348e-5,   -1.38888888888730564116e-3, 4.16666666666665929218e-2,
};

/* Pi/4 in three parts: the first two have few enough significant bits that
 * their products by a small octant count are exact. */
static const double pio4_1 = 7.85398125648498535156e-1;
static const double pio4_2 = 3.77489470793079817668e-8;
static const double pio4_3 = 2.69515142907905952645e-15;

static double horner5(double t, const double c[6])
{
    double a = c[0];
    for (int i = 1; i < 6; i++)
        a = a * t + c[i];
    return a;
}

/*
 * x - k*Pi/2 for k = 1 or 2 with Pi/2 held to 159 bits: k*hi is exact, the
 * first difference is exact (x and k*hi are within a factor of two), and the
 * rest is an error-free sum. Taken where the three-part reduction has
 * cancelled to 2^-22 or less and its last bits no longer hold; below Pi that
 * is four inputs next to Pi/2, whose cosine rounds to 1.0 either way.
 */
static double reduce_exactly(double x, double k)
{
    const double hi = double_of(0x3FF921FB54442D18u);
    const double mid = double_of(0x3C91A62633145C07u);
    const double lo = double_of(0xB91F1976B7ED8FBCu);
    double r0 = x - k * hi;
    double m = k * mid; /* exact: k is a power of two */
    double s = r0 - m;
    double bv = s - r0;
    double err = (r0 - (s - bv)) + (-m - bv);
    return s + (err - k * lo);
}

/* Only the arguments this tool needs: positive, below 2^30. */
static double software_sine(double x)
{
    if (x == 0.0)
        return x;
    double z;
    int quadrant;
    if (x < 0.78539816339744830962) { /* the double nearest Pi/4 */
        z = x;
        quadrant = 0;
    } else {
        double octant = floor(x / 0.78539816339744830962);
        if ((long)octant & 1)
            octant += 1.0; /* map to the nearest even octant: a multiple of Pi/2 */
        quadrant = (int)(((long)octant >> 1) & 3);
        z = ((x - octant * pio4_1) - octant * pio4_2) - octant * pio4_3;
        if (fabs(z) <= 0x1p-22)
            z = reduce_exactly(x, octant / 2);
    }
    double zz = z * z;
    double result;
    if (quadrant & 1)
        result = 1.0 - zz * 0.5 + zz * zz * horner5(zz, cosine_q);
    else
        result = z + z * (zz * horner5(zz, sine_p));
    return quadrant >= 2 ? -result : result;
}

/* ------------------------------------------------------------------------ */
/* Formulas                                                                  */

enum formula {
    F_ROUND, F_TRUNC, F_FRAC, F_SOFT_SINE, F_QUICK_SINE, F_MUL_09999, F_MUL_PI_DOUBLE,
    F_MUL_PI_SINGLE, F_RECIPROCAL, F_SQRT, F_RSQRT_SINGLE, F_RSQRT_DOUBLE, F_INCREMENT,
    FORMULA_COUNT,
    F_NONE,      /* the build has no formula for the kind */
    F_PROCESSOR, /* the bits are the running processor's (FSIN, RSQRTPS) */
};

static inline float one_div_sqrt_322(float x)
{
    return 1.0f / sqrtf(x); /* the root rounded to single before the division */
}

static inline float one_div_sqrt_264(float x)
{
    return (float)(1.0 / sqrt((double)x));
}

static inline float quick_sine(float x)
{
    const float inv_pi = float_of(0x3EA2F983u);
    float m = x * inv_pi;
    float f = m - truncf(m);
    float g = (1.0f - f) * f;
    float num = 129600.0f * g;
    float den = 40500.0f - g;
    return num / den;
}

/* One transform per formula, over the whole groups of a batch only. */
#define FLOAT_FORMULA(fn, expression)                              \
    static void fn(uint32_t *slot, uint32_t n)                    \
    {                                                             \
        for (uint32_t i = 0; i < n; i++) {                        \
            float x = float_of(slot[i]);                          \
            slot[i] = bits_of(expression);                        \
        }                                                         \
    }

#define WORD_FORMULA(fn, expression)                               \
    static void fn(uint32_t *slot, uint32_t n)                    \
    {                                                             \
        for (uint32_t i = 0; i < n; i++) {                        \
            float x = float_of(slot[i]);                          \
            slot[i] = (expression);                               \
        }                                                         \
    }

/* The integer kinds store the low word of a signed 64-bit conversion. */
WORD_FORMULA(apply_round, (uint32_t)(uint64_t)llrintf(x))
WORD_FORMULA(apply_trunc, (uint32_t)(uint64_t)(int64_t)x)
FLOAT_FORMULA(apply_frac, x - truncf(x))
FLOAT_FORMULA(apply_soft_sine, (float)software_sine((double)x))
FLOAT_FORMULA(apply_quick_sine, quick_sine(x))
FLOAT_FORMULA(apply_mul_09999, x * float_of(0x3F7FF972u))
FLOAT_FORMULA(apply_mul_pi_double, (float)((double)x * double_of(0x400921FB54442D18u)))
FLOAT_FORMULA(apply_mul_pi_single, x * float_of(0x40490FDBu))
FLOAT_FORMULA(apply_reciprocal, 1.0f / x)
FLOAT_FORMULA(apply_sqrt, sqrtf(x))
FLOAT_FORMULA(apply_rsqrt_single, one_div_sqrt_322(x))
FLOAT_FORMULA(apply_rsqrt_double, one_div_sqrt_264(x))

static void apply_increment(uint32_t *slot, uint32_t n)
{
    for (uint32_t i = 0; i < n; i++)
        slot[i] += 1u;
}

static void (*const formula_apply[FORMULA_COUNT])(uint32_t *, uint32_t) = {
    [F_ROUND] = apply_round,
    [F_TRUNC] = apply_trunc,
    [F_FRAC] = apply_frac,
    [F_SOFT_SINE] = apply_soft_sine,
    [F_QUICK_SINE] = apply_quick_sine,
    [F_MUL_09999] = apply_mul_09999,
    [F_MUL_PI_DOUBLE] = apply_mul_pi_double,
    [F_MUL_PI_SINGLE] = apply_mul_pi_single,
    [F_RECIPROCAL] = apply_reciprocal,
    [F_SQRT] = apply_sqrt,
    [F_RSQRT_SINGLE] = apply_rsqrt_single,
    [F_RSQRT_DOUBLE] = apply_rsqrt_double,
    [F_INCREMENT] = apply_increment,
};

/* ------------------------------------------------------------------------ */
/* Kinds and builds                                                          */

enum release { R264, R322 };
enum target { X86_64, I386 };

struct kind {
    const char *name;
    enum range_class range;
};

static const struct kind kinds[] = {
    {"dck_MultiplyByPi", RANGE_SIGNED},    {"dck_mulPiConst", RANGE_SIGNED},
    {"dck_mulPiConstWTypecast", RANGE_SIGNED}, {"dck_one_div_x", RANGE_DEFAULT},
    {"dck_sin", RANGE_PI},                 {"dck_bd_sin", RANGE_PI},
    {"dck_sqrt", RANGE_DEFAULT},           {"dck_one_div_sqrt", RANGE_DEFAULT},
    {"dck_sse_one_div_sqrt", RANGE_DEFAULT}, {"dck_sse_rsqrtps", RANGE_DEFAULT},
    {"dck_exp", RANGE_DEFAULT},            {"dck_interlocked", RANGE_DEFAULT},
    {"dck_frac", RANGE_MILLION},           {"dck_mul", RANGE_DEFAULT},
    {"dck_mulWTypecast", RANGE_DEFAULT},   {"dck_round", RANGE_MILLION},
    {"dck_trunc", RANGE_MILLION},          {"dck_tricky_sin", RANGE_PI},
};
enum { KIND_COUNT = sizeof kinds / sizeof kinds[0] };

static int kind_index(const char *name, size_t len)
{
    for (int k = 0; k < KIND_COUNT; k++)
        if (strlen(kinds[k].name) == len && memcmp(kinds[k].name, name, len) == 0)
            return k;
    return -1;
}

/*
 * The formula whose bits a build writes for a kind. Routes that differ only
 * in how they get there share one entry: the i386 products by Pi round to
 * extended first yet give the singles of the double product, the 2.6.4 i386
 * reciprocal root gives those of the double route, and the two quick sines
 * never see a whole part (m stays below 1).
 */
static enum formula formula_of(int kind, enum release rel, enum target tgt)
{
    switch (kind) {
    case 0: case 1: return F_MUL_PI_DOUBLE;
    case 2: return F_MUL_PI_SINGLE;
    case 3: return F_RECIPROCAL;
    case 4: return rel == R322 && tgt == X86_64 ? F_SOFT_SINE : F_PROCESSOR;
    case 5: case 17: return F_QUICK_SINE;
    case 6: return F_SQRT;
    case 7: return rel == R322 ? F_RSQRT_SINGLE : F_RSQRT_DOUBLE;
    case 8: return tgt == I386 ? F_RSQRT_SINGLE : F_NONE;
    case 9: return tgt == I386 ? F_PROCESSOR : F_NONE;
    case 11: return F_INCREMENT;
    case 12: return F_FRAC;
    case 13: case 14: return F_MUL_09999;
    case 15: return F_ROUND;
    case 16: return F_TRUNC;
    default: return F_NONE;
    }
}

/* "all", a release, or a release and target; sets one bit per build
 * (bit 2*release + target). Returns 0 for anything else. */
static unsigned builds_of(const char *sel, size_t len)
{
    static const char *const releases[] = {"2.6.4", "3.2.2"};
    static const char *const targets[] = {"x86-64", "i386"};
    if (len == 3 && memcmp(sel, "all", 3) == 0)
        return 0xF;
    for (int r = 0; r < 2; r++) {
        size_t rl = strlen(releases[r]);
        if (len < rl || memcmp(sel, releases[r], rl) != 0)
            continue;
        if (len == rl)
            return 3u << (2 * r);
        for (int t = 0; t < 2; t++) {
            size_t tl = strlen(targets[t]);
            if (len == rl + 1 + tl && sel[rl] == ' ' && memcmp(sel + rl + 1, targets[t], tl) == 0)
                return 1u << (2 * r + t);
        }
    }
    return 0;
}

/* ------------------------------------------------------------------------ */
/* Jobs                                                                      */

struct job {
    enum formula formula;
    enum range_class range;
    char checksum[33];
    int failed;
};

struct digest_ctx {
    EVP_MD_CTX *md;
    void (*apply)(uint32_t *, uint32_t);
    int failed;
};

static void digest_batch(void *p, uint32_t *slots, uint32_t h)
{
    struct digest_ctx *c = p;
    c->apply(slots, GROUP * (h / GROUP)); /* a short batch's tail stays as filled */
    /* The digest reads each slot lowest byte first: the machine's own order
     * here, so the array goes in as it is. */
    if (!EVP_DigestUpdate(c->md, slots, (size_t)h * 4))
        c->failed = 1;
}

static void run_job(struct job *job)
{
    static const char hex[] = "0123456789ABCDEF";
    struct range r = range_of(job->range);
    struct digest_ctx c = {EVP_MD_CTX_new(), formula_apply[job->formula], 0};
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int md_len = 0;
    if (!c.md || !EVP_DigestInit_ex(c.md, EVP_md5(), NULL)) {
        job->failed = 1;
        EVP_MD_CTX_free(c.md);
        return;
    }
    walk(&r, r.first_exponent, r.last_exponent, digest_batch, &c);
    if (c.failed || !EVP_DigestFinal_ex(c.md, md, &md_len) || md_len != 16) {
        job->failed = 1;
    } else {
        for (int i = 0; i < 16; i++) {
            job->checksum[2 * i] = hex[md[i] >> 4];
            job->checksum[2 * i + 1] = hex[md[i] & 15];
        }
        job->checksum[32] = '\0';
    }
    EVP_MD_CTX_free(c.md);
}

/* Values walked: the longest jobs are started first, so that two cores
 * are not left with one long job at the end. */
static uint64_t range_values(enum range_class c)
{
    struct range r = range_of(c);
    uint64_t per_sign = (uint64_t)(r.last_exponent - r.first_exponent) * r.mantissa_count + r.last_limit;
    return per_sign * (r.last_sign + 1);
}

struct pool {
    struct job *jobs;
    int count;
    atomic_int next;
};

static void *job_worker(void *p)
{
    struct pool *pool = p;
    for (;;) {
        int i = atomic_fetch_add(&pool->next, 1);
        if (i >= pool->count)
            return NULL;
        run_job(&pool->jobs[i]);
    }
}

static int run_in_threads(void *(*worker)(void *), void *arg, int threads)
{
    pthread_t *ids = calloc((size_t)threads, sizeof *ids);
    int started = 0;
    if (!ids)
        return -1;
    for (; started < threads; started++)
        if (pthread_create(&ids[started], NULL, worker, arg) != 0)
            break;
    if (started == 0) /* no thread at all: do the work here */
        worker(arg);
    for (int i = 0; i < started; i++)
        pthread_join(ids[i], NULL);
    free(ids);
    return 0;
}

/* ------------------------------------------------------------------------ */
/* --check                                                                   */

struct entry {
    char *kind, *profiles, *checksum;
    enum formula formula;
};

static int compare_jobs_by_size(const void *a, const void *b)
{
    uint64_t va = range_values(((const struct job *)a)->range);
    uint64_t vb = range_values(((const struct job *)b)->range);
    return va < vb ? 1 : va > vb ? -1 : 0;
}

static int is_checksum(const char *s)
{
    if (strlen(s) != 32)
        return 0;
    for (; *s; s++)
        if (!((*s >= '0' && *s <= '9') || (*s >= 'A' && *s <= 'F')))
            return 0;
    return 1;
}

/* Parses one entry line into e; on failure returns why. */
static const char *parse_entry(char *line, struct entry *e, int *kind, enum formula *formula)
{
    char *tab1 = strchr(line, '\t');
    char *tab2 = tab1 ? strchr(tab1 + 1, '\t') : NULL;
    if (!tab2 || strchr(tab2 + 1, '\t'))
        return "expected kind, profiles and checksum separated by two tabs";
    *tab1 = *tab2 = '\0';
    e->kind = line;
    e->profiles = tab1 + 1;
    e->checksum = tab2 + 1;
    *kind = kind_index(e->kind, strlen(e->kind));
    if (*kind < 0)
        return "unknown kind";
    unsigned builds = builds_of(e->profiles, strlen(e->profiles));
    if (!builds)
        return "profiles must be all, 2.6.4, 3.2.2 or a release and x86-64 or i386";
    if (!is_checksum(e->checksum))
        return "checksum must be 32 uppercase hexadecimal digits";
    enum formula f = FORMULA_COUNT;
    for (int b = 0; b < 4; b++) {
        if (!(builds & (1u << b)))
            continue;
        enum formula fb = formula_of(*kind, (enum release)(b / 2), (enum target)(b % 2));
        if (fb == F_NONE)
            return "a build these profiles name has no formula for this kind";
        if (fb == F_PROCESSOR)
            return "this kind's bits depend on the processor in a build these profiles name";
        if (f != FORMULA_COUNT && fb != f)
            return "the builds these profiles name write different bits for this kind";
        f = fb;
    }
    *formula = f;
    return NULL;
}

static int check_file(const char *path, const unsigned char *wanted, int threads)
{
    FILE *in = fopen(path, "r");
    if (!in) {
        fprintf(stderr, "reference_gen: cannot read %s: %s\n", path, strerror(errno));
        return 2;
    }
    struct entry *entries = NULL;
    int n_entries = 0, cap = 0, bad = 0;
    struct job jobs[FORMULA_COUNT];
    int job_of_formula[FORMULA_COUNT];
    int n_jobs = 0;
    for (int f = 0; f < FORMULA_COUNT; f++)
        job_of_formula[f] = -1;

    char *line = NULL;
    size_t line_cap = 0;
    ssize_t len;
    for (int number = 1; (len = getline(&line, &line_cap, in)) >= 0; number++) {
        while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r'))
            line[--len] = '\0';
        if (line[0] == '#' || strspn(line, " \t") == (size_t)len)
            continue;
        struct entry e;
        int kind;
        enum formula formula;
        char *copy = strdup(line);
        const char *why = copy ? parse_entry(copy, &e, &kind, &formula) : "out of memory";
        if (why) {
            fprintf(stderr, "%s:%d: not understood: %s\n", path, number, why);
            free(copy);
            bad = 1;
            continue;
        }
        if (wanted && !wanted[kind]) {
            free(copy);
            continue;
        }
        if (job_of_formula[formula] < 0) {
            job_of_formula[formula] = n_jobs;
            jobs[n_jobs++] = (struct job){formula, kinds[kind].range, "", 0};
        }
        e.formula = formula;
        if (n_entries == cap) {
            cap = cap ? 2 * cap : 32;
            struct entry *grown = realloc(entries, (size_t)cap * sizeof *entries);
            if (!grown) {
                fprintf(stderr, "reference_gen: out of memory\n");
                return 1;
            }
            entries = grown;
        }
        entries[n_entries++] = e;
    }
    free(line);
    if (ferror(in)) {
        fprintf(stderr, "reference_gen: error reading %s\n", path);
        bad = 1;
    }
    fclose(in);
    if (bad)
        return 1;
    if (n_entries == 0) {
        fprintf(stderr, "reference_gen: %s has no entry%s to check\n", path, wanted ? " of the kinds named" : "");
        return 1;
    }

    qsort(jobs, (size_t)n_jobs, sizeof jobs[0], compare_jobs_by_size);
    for (int j = 0; j < n_jobs; j++)
        job_of_formula[jobs[j].formula] = j;
    struct pool pool = {jobs, n_jobs, 0};
    if (run_in_threads(job_worker, &pool, threads < n_jobs ? threads : n_jobs) != 0) {
        fprintf(stderr, "reference_gen: out of memory\n");
        return 1;
    }

    int status = 0;
    for (int i = 0; i < n_entries; i++) {
        const struct job *job = &jobs[job_of_formula[entries[i].formula]];
        if (job->failed) {
            fprintf(stderr, "reference_gen: the MD5 of %s (%s) could not be computed\n", entries[i].kind, entries[i].profiles);
            status = 1;
            continue;
        }
        int same = strcmp(job->checksum, entries[i].checksum) == 0;
        printf("%s\t%s\t%s\t%s\n", entries[i].kind, entries[i].profiles, job->checksum, same ? "ok" : "DIFFERS");
        if (!same)
            status = 1;
    }
    for (int i = 0; i < n_entries; i++)
        free(entries[i].kind);
    free(entries);
    return status;
}

/* ------------------------------------------------------------------------ */
/* --count-one-div-sqrt                                                      */

struct count_pool {
    struct range range;
    atomic_uint next_exponent;
    atomic_ullong differing;
};

static void count_batch(void *p, uint32_t *slots, uint32_t h)
{
    unsigned long long *n = p;
    uint32_t whole = GROUP * (h / GROUP);
    for (uint32_t i = 0; i < whole; i++) {
        float x = float_of(slots[i]);
        *n += bits_of(one_div_sqrt_322(x)) != bits_of(one_div_sqrt_264(x));
    }
}

static void *count_worker(void *p)
{
    struct count_pool *pool = p;
    unsigned long long n = 0;
    for (;;) {
        uint32_t e = atomic_fetch_add(&pool->next_exponent, 1);
        if (e > pool->range.last_exponent)
            break;
        walk(&pool->range, e, e, count_batch, &n);
    }
    atomic_fetch_add(&pool->differing, n);
    return NULL;
}

static int count_one_div_sqrt(int threads)
{
    struct count_pool pool;
    pool.range = range_of(kinds[kind_index("dck_one_div_sqrt", strlen("dck_one_div_sqrt"))].range);
    atomic_init(&pool.next_exponent, pool.range.first_exponent);
    atomic_init(&pool.differing, 0);
    if (run_in_threads(count_worker, &pool, threads) != 0) {
        fprintf(stderr, "reference_gen: out of memory\n");
        return 1;
    }
    printf("%llu\n", (unsigned long long)atomic_load(&pool.differing));
    return 0;
}

/* ------------------------------------------------------------------------ */

static int usage_error(const char *what, const char *arg)
{
    fprintf(stderr, "reference_gen: %s%s%s (usage: reference_gen --check FILE [--kinds K,K] [-j N] | --count-one-div-sqrt [-j N])\n",
            what, arg ? ": " : "", arg ? arg : "");
    return 2;
}

/* Processors this process may run on (taskset counts), else those online. */
static int default_threads(void)
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? (int)n : 1;
}

int main(int argc, char **argv)
{
    const char *check = NULL;
    const char *kind_list = NULL;
    int count = 0;
    int threads = 0;

    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (strcmp(a, "--check") == 0 || strcmp(a, "--kinds") == 0 || strcmp(a, "-j") == 0) {
            if (i + 1 >= argc)
                return usage_error("missing value after", a);
            const char *v = argv[++i];
            if (a[2] == 'c') {
                if (check)
                    return usage_error("--check given twice", NULL);
                check = v;
            } else if (a[2] == 'k') {
                if (kind_list)
                    return usage_error("--kinds given twice", NULL);
                kind_list = v;
            } else {
                char *end;
                errno = 0;
                long n = strtol(v, &end, 10);
                if (errno || end == v || *end || n < 1 || n > 1024)
                    return usage_error("-j wants a number of threads from 1 to 1024", v);
                threads = (int)n;
            }
        } else if (strcmp(a, "--count-one-div-sqrt") == 0) {
            count = 1;
        } else {
            return usage_error("unknown argument", a);
        }
    }
    if (!check == !count)
        return usage_error(check ? "--check and --count-one-div-sqrt exclude each other" : "nothing to do", NULL);
    if (kind_list && !check)
        return usage_error("--kinds applies to --check only", NULL);

    unsigned char wanted[KIND_COUNT] = {0};
    if (kind_list) {
        for (const char *p = kind_list;;) {
            size_t len = strcspn(p, ",");
            int k = kind_index(p, len);
            if (k < 0)
                return usage_error("unknown kind in --kinds", kind_list);
            wanted[k] = 1;
            if (p[len] == '\0')
                break;
            p += len + 1;
        }
    }
    if (threads == 0)
        threads = default_threads();

    return check ? check_file(check, kind_list ? wanted : NULL, threads) : count_one_div_sqrt(threads);
}
