/*
 * nux.h: the KALDOR plug-in and array interfaces, as seen by a plug-in module.
 *
 * This is the stand-in host's own definition of the interface. A module is a
 * shared library exporting one function, nuxFunction; every other function
 * declared here is provided by the host program that loads the module (the
 * symbols are resolved against the host when the module is loaded).
 *
 * Arrays
 *   - Every array has a class (nxClassID), N >= 2 dimensions and column-major
 *     data. nxGetM is the first dimension, nxGetN the product of the others.
 *   - Character arrays hold 16-bit code units (nxChar); the 8-bit texts of the
 *     string helpers map byte b to unit b and back (units above 255 become '?').
 *   - Cell and struct arrays own their elements: nxSetCell / nxSetField hand
 *     the element over (and destroy the element they replace).
 *   - Arrays a module creates during a call and does not hand back through an
 *     output slot (or into a cell or struct) are destroyed by the host at the
 *     end of the outermost module call, unless made persistent.
 *
 * Memory
 *   - nxCalloc / nxMalloc / nxRealloc memory and the texts of nxArrayToString
 *     are freed by the host at the end of the outermost module call, unless
 *     nuxMakeMemoryPersistent was called on them. nxFree frees at once.
 *
 * Errors
 *   - nuxErrMsgIdAndTxt and nuxErrMsgTxt never return: they end the current
 *     module call at once (a non-local exit to the host's caller of the
 *     module). Module code must hold nothing that needs freeing when it raises,
 *     and must never catch the host's exit (see kaldor/host.h: catch only your
 *     own exception types, never `catch (...)` around code that may raise).
 */
#ifndef KALDOR_NUX_H
#define KALDOR_NUX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#include <cstdbool>
extern "C" {
#else
#include <stdbool.h>
#endif

#if defined(__GNUC__)
#define NUX_API __attribute__((visibility("default")))
#define NUX_NORETURN __attribute__((noreturn))
#define NUX_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define NUX_API
#define NUX_NORETURN
#define NUX_PRINTF(f, a)
#endif

typedef struct nxArray_tag nxArray;
typedef uint16_t nxChar;
typedef bool nxLogical;

typedef enum {
  nxUNKNOWN_CLASS = 0,
  nxCELL_CLASS = 1,
  nxSTRUCT_CLASS = 2,
  nxLOGICAL_CLASS = 3,
  nxCHAR_CLASS = 4,
  nxDOUBLE_CLASS = 6,
  nxSINGLE_CLASS = 7,
  nxINT8_CLASS = 8,
  nxUINT8_CLASS = 9,
  nxINT16_CLASS = 10,
  nxUINT16_CLASS = 11,
  nxINT32_CLASS = 12,
  nxUINT32_CLASS = 13
} nxClassID;

typedef enum { nxREAL = 0, nxCOMPLEX = 1 } nxComplexity;

/* ---- The module's entry point (defined by the module, called by the host) ---- */

/* nlhs: requested outputs (negative on the simulation-block road); plhs: output
   slots (at least max(nlhs, 1) of them, all null on entry); nrhs / prhs: inputs. */
NUX_API void nuxFunction(int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]);

/* ---- Plug-in interface ---- */

/* Raise a host error and end the module call; never returns. The identifier is
   "" or null for none. */
NUX_API NUX_NORETURN void nuxErrMsgIdAndTxt(const char* id, const char* format, ...) NUX_PRINTF(2, 3);
NUX_API NUX_NORETURN void nuxErrMsgTxt(const char* text);

/* Show a host warning and return. */
NUX_API void nuxWarnMsgIdAndTxt(const char* id, const char* format, ...) NUX_PRINTF(2, 3);
NUX_API void nuxWarnMsgTxt(const char* text);

/* Print to the host console; answers the number of characters printed. */
NUX_API int nuxPrintf(const char* format, ...) NUX_PRINTF(1, 2);

/* Run the host function `name`. Answers 0 on success. When it fails and the trap
   flag is 0, the failure is raised as a host error in the calling module call
   (so the call never returns); when the flag is 1 the call answers non-zero
   (the stand-in host still prints the error, as "error(ID): MESSAGE").
   The outputs are owned by the caller (temporary memory of the current call). */
NUX_API int nuxCallKALDOR(int nlhs, nxArray* plhs[], int nrhs, nxArray* prhs[], const char* name);

/* 0: failing host functions raise in the module (the default); 1: they return. */
NUX_API void nuxSetTrapFlag(int flag);

/* `fn` runs when the host unloads the module (at the host's end). Answers 0. */
NUX_API int nuxAtExit(void (*fn)(void));

/* Keep host memory / an array alive past the end of the current call. */
NUX_API void nuxMakeMemoryPersistent(void* block);
NUX_API void nuxMakeArrayPersistent(nxArray* array);

/* ---- Array interface: class tests ---- */

NUX_API bool nxIsDouble(const nxArray* a);
NUX_API bool nxIsSingle(const nxArray* a);
NUX_API bool nxIsLogical(const nxArray* a);
NUX_API bool nxIsChar(const nxArray* a);
NUX_API bool nxIsCell(const nxArray* a);
NUX_API bool nxIsStruct(const nxArray* a);
NUX_API bool nxIsNumeric(const nxArray* a); /* double, single and the integer classes */
NUX_API bool nxIsSparse(const nxArray* a);
NUX_API bool nxIsComplex(const nxArray* a);
NUX_API bool nxIsEmpty(const nxArray* a);

/* ---- Inspection ---- */

NUX_API nxClassID nxGetClassID(const nxArray* a);
NUX_API const char* nxGetClassName(const nxArray* a); /* "double", "cell", ... */
NUX_API size_t nxGetM(const nxArray* a);
NUX_API size_t nxGetN(const nxArray* a);
NUX_API size_t nxGetNumberOfElements(const nxArray* a);
NUX_API size_t nxGetNumberOfDimensions(const nxArray* a);
NUX_API const size_t* nxGetDimensions(const nxArray* a);
NUX_API size_t nxGetElementSize(const nxArray* a); /* bytes of one element (0 for cell and struct) */

NUX_API double* nxGetPr(const nxArray* a);  /* real part of a double array, else null */
NUX_API double* nxGetPi(const nxArray* a);  /* imaginary part of a complex double array, else null */
NUX_API void* nxGetData(const nxArray* a);  /* real data of a numeric, logical or char array */
NUX_API void* nxGetImagData(const nxArray* a);
NUX_API nxLogical* nxGetLogicals(const nxArray* a); /* null unless logical */
NUX_API nxChar* nxGetChars(const nxArray* a);       /* null unless char */
NUX_API double nxGetScalar(const nxArray* a);       /* first element as a double; 0 when empty */

NUX_API nxArray* nxGetCell(const nxArray* a, size_t index); /* borrowed; null when unset or out of range */
NUX_API void nxSetCell(nxArray* a, size_t index, nxArray* value);

NUX_API int nxGetNumberOfFields(const nxArray* a);
NUX_API const char* nxGetFieldNameByNumber(const nxArray* a, int number); /* 0-based */
NUX_API int nxGetFieldNumber(const nxArray* a, const char* name);          /* -1 when absent */
NUX_API nxArray* nxGetField(const nxArray* a, size_t index, const char* name); /* borrowed; null when absent */
NUX_API nxArray* nxGetFieldByNumber(const nxArray* a, size_t index, int number);
NUX_API void nxSetField(nxArray* a, size_t index, const char* name, nxArray* value);
NUX_API int nxAddField(nxArray* a, const char* name); /* answers the field number, -1 on failure */

/* Copies the text of a char array into buf (always terminated when size > 0).
   Answers 0 when the whole text fitted, 1 when it was cut or `a` is no char array. */
NUX_API int nxGetString(const nxArray* a, char* buf, size_t size);
/* A new text with the char array's contents (column-major order); null when `a`
   is no char array. Free with nxFree. */
NUX_API char* nxArrayToString(const nxArray* a);

/* ---- Creation ---- */

NUX_API nxArray* nxCreateDoubleScalar(double value);
NUX_API nxArray* nxCreateDoubleMatrix(size_t m, size_t n, nxComplexity complexity);
NUX_API nxArray* nxCreateNumericMatrix(size_t m, size_t n, nxClassID classid, nxComplexity complexity);
NUX_API nxArray* nxCreateNumericArray(size_t ndim, const size_t* dims, nxClassID classid,
                              nxComplexity complexity);
NUX_API nxArray* nxCreateSparse(size_t m, size_t n, size_t nzmax, nxComplexity complexity);
NUX_API nxArray* nxCreateLogicalScalar(bool value);
NUX_API nxArray* nxCreateLogicalMatrix(size_t m, size_t n);
NUX_API nxArray* nxCreateLogicalArray(size_t ndim, const size_t* dims);
NUX_API nxArray* nxCreateString(const char* text); /* 1-by-strlen row; 0-by-0 for null or "" */
NUX_API nxArray* nxCreateCharArray(size_t ndim, const size_t* dims);
NUX_API nxArray* nxCreateCharMatrixFromStrings(size_t m, const char** texts); /* rows padded with blanks */
NUX_API nxArray* nxCreateCellMatrix(size_t m, size_t n);
NUX_API nxArray* nxCreateCellArray(size_t ndim, const size_t* dims);
NUX_API nxArray* nxCreateStructMatrix(size_t m, size_t n, int nfields, const char** fieldnames);
NUX_API nxArray* nxDuplicateArray(const nxArray* a);

/* ---- Memory ---- */

NUX_API void* nxCalloc(size_t n, size_t size);
NUX_API void* nxMalloc(size_t size);
NUX_API void* nxRealloc(void* block, size_t size);
NUX_API void nxFree(void* block);
NUX_API void nxDestroyArray(nxArray* a);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* KALDOR_NUX_H */
