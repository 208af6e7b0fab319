"""The binding's version: the library's (kLibraryVersion in
layer/library_version.h), which the wheel's build checks it against."""
__version__ = "1.0.1.45"
