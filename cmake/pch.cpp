// Nothing of its own: the object libraries of cmake/lumo_pch.cmake compile only their
// precompiled headers.
