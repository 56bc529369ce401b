// A JavaScript library of the web build (--js-library). The C++ runtime's question "which type
// is the exception being handled?" (abi::__cxa_current_exception_type, used to name caught
// exceptions of unknown types), which the exception support of Debian's Emscripten leaves out.
mergeInto(LibraryManager.library, {
  __cxa_current_exception_type__deps: ['$exceptionCaught'],
  __cxa_current_exception_type: function () {
    if (!exceptionCaught.length) return 0;
    return exceptionCaught[exceptionCaught.length - 1].get_exception_info().get_type();
  },
});
