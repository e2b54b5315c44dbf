"""Velmora: latent Dirichlet allocation by collapsed Gibbs sampling, with
the topics split into blocks by document class (a shared block open to
every document, one block per class), reproducible to the last bit.

Two levels:

- :func:`fit_arrays`: the MATLAB call's inputs as numpy arrays (0-based
  indices) and its five results back, bit for bit the MEX function's and
  the ``velmora`` tool's;
- :class:`Model`: an estimator in scikit-learn's style over token lists or a
  document-term matrix, with :meth:`Model.save` and :func:`load` in the
  tool's ``model.mat`` format.

The sampler's report goes to the ``velmora`` logger (INFO) when asked for
(``verbose=True``); nothing is printed by default.
"""

import sys as _sys

try:
    import numpy as _numpy  # noqa: F401
except ImportError as _missing:
    raise ImportError(f"velmora needs numpy (and scipy), which this Python ({_sys.executable}) "
                      f"lacks: {_missing}. Install them into it (pip install numpy scipy; "
                      f"Debian: apt-get install python3-numpy python3-scipy, and a virtual "
                      f"environment made with --system-site-packages)") from _missing

from ._arrays import FitResult, fit_arrays
from ._progress import DocumentsDone, Iteration
from ._velmora import __version__
from ._unknown_words import UnknownWordsWarning
from .model import Model, load

__all__ = ["DocumentsDone", "FitResult", "Iteration", "Model", "UnknownWordsWarning",
           "fit_arrays", "load", "__version__"]
