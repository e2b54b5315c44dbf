"""velmora.Model: the estimator, in scikit-learn's style."""

from __future__ import annotations

import inspect
import logging
import numbers
import os
from typing import Any, Callable, List, Mapping, Optional, Sequence, Tuple, Union

import numpy as np

from . import _velmora
from ._arrays import index_array, run_fit
from ._checks import (INT_MAX, UINT64_MAX, choice, file_name, flag, integer, sequence,
                      utf8_texts)
from ._corpus import classes_of, is_shared, new_tokens_of, tokens_of
from ._evaluation import training_coherence, write_report
from ._held_out import check_fraction, evaluate, hold_out
from ._matfile import ModelFile, blocks_from_alpha, read_model_file, write_model_file
from ._pickled_state import pickled_state, unpickled_state
from ._progress import Iteration, document_callables
from ._raw_text import is_raw_text, text_tokens, tokenizer_settings
from ._run_options import TOOL, add_parameter_list, check as check_run_option, default
from ._settings import settings_of_summary, settings_of_text, settings_text, summary_beside
from ._text import split_texts
from ._unknown_words import warn_of_unknown_documents



# The inference's defaults, from the one table of the library
# (src/inference/inference_defaults.h) that every front end takes them from.
_BURNIN = _velmora.INFERENCE_DEFAULTS["burnin"]
_SAMPLES = _velmora.INFERENCE_DEFAULTS["samples"]
_PARTICLES = _velmora.INFERENCE_DEFAULTS["particles"]
_REJUVENATED = _velmora.INFERENCE_DEFAULTS["rejuvenated"]


def _inference_options(**options: Any) -> dict:
    checked = {}
    for name, value in options.items():
        if name == "seed":
            checked[name] = integer(name, value, 0, UINT64_MAX)
        else:
            checked[name] = integer(name, value)  # the library checks its least
    return checked


def _is_positive_number(value: Any) -> bool:
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Real):
        return False
    try:
        value = float(value)
    except OverflowError:
        return False
    return value > 0 and np.isfinite(value)


def _mean(samples: Sequence[np.ndarray]) -> np.ndarray:
    """The samples summed in sample order and divided by their number, as the
    tool's means are."""
    total = np.array(samples[0], dtype=np.float64, copy=True)
    for sample in samples[1:]:
        total += sample
    total /= len(samples)
    return total


class Model:
    """A topic model with the topics split into blocks by document class.

    Every document has a label; documents labelled ``None``, ``""`` or
    ``"-"`` (or ``shared_label``) form the shared class, which uses the
    shared block of ``shared_topics`` topics only. Every other label is a
    class, numbered in order of first appearance, with a block of its own:
    ``class_topics`` topics (an int for every class, or a mapping from each
    label to its count). Each class's alpha starts at ``alpha`` on the shared
    block and on its own block and at 0 elsewhere, so documents stay in
    their blocks.

    The run is the velmora tool's ``fit`` with the same options, bit for bit:
    ``burnin`` iterations re-estimate alpha and beta (unless ``fixed_alpha``
    or ``fixed_beta``), then ``samples`` samples are taken every ``lag``
    iterations. ``alpha_step='minka'`` (the default) is Minka's fixed point;
    ``'defined'`` is the MATLAB function's own step. ``alpha_rule='per-class'``
    is the 32-bit Linux build's rule. ``store_samples='mean'`` keeps only the
    samples' mean.

    The run options take the tool's defaults (listed below, from the table
    of run options): ``sampler='sparse'``, the sparse sampler, as the tool's
    default run, faster with many topics and on several threads, its results
    depending on the inputs, ``seed`` and ``partitions`` (the sparse
    sampler's alone) but not on ``threads`` (1 to ``partitions``; 0 lets the
    run choose: the machine's cores). It re-estimates alpha by the minka
    step only (or keeps it with ``fixed_alpha``); ``alpha_step='defined'``
    alone chooses ``sampler='exact'``, the MATLAB function's sampler. ``threads`` with the
    exact sampler is its burn-in's
    alpha step's (1 to 8, 0: the run chooses), which gives the same bits for
    any number. ``optimize_after`` and ``optimize_every`` are the tool's
    ``--optimize-after`` and ``--optimize-every``: alpha and beta keep their
    starting values through the first ``optimize_after`` burn-in iterations,
    then are re-estimated every ``optimize_every``-th iteration; not given
    (None), they follow the alpha step and the burn-in as the tool's do.

    ``verbose=True`` prints the velmora tool's report for people, its lines
    made by the tool's own report: a line at the first and the last
    iteration of the burn-in and of the sampling and every
    ``report_interval`` seconds between, with the phase's iteration, the
    log-likelihood per token, beta, alpha by block and the time left, and a
    closing line; to ``logger`` (default: the ``velmora`` logger) at INFO
    where it is shown, else to standard error.
    ``progress=True`` shows a tqdm bar (where tqdm is installed), or
    give a callable that takes a :class:`velmora.Iteration`. Silent by
    default. Ctrl-C stops a fit within one iteration, and the inference
    (:meth:`transform`, :meth:`predict`, :meth:`score` and the others)
    within a document (KeyboardInterrupt).

    ``checkpoint`` (a file name) makes a long fit keep its whole state in
    that file as the tool's ``fit --checkpoint-every`` does, in the tool's
    file format and written as safely (a hidden temporary file, flushed and
    renamed over the last one), every ``checkpoint_every``: a number of
    iterations such as ``"50"``, a run time such as ``"30s"``, ``"10m"``
    (the default) or ``"2h"``, or ``"off"``. A fit stopped by Ctrl-C, or by
    an error of the ``progress`` callable, writes it after its last
    iteration (the KeyboardInterrupt's note says so), and
    ``fit(..., resume=True)`` on the same data goes on from it with the bits
    of the fit never stopped; a checkpoint of other data, another seed or
    other parameters is refused (ValueError) with the reason, and left as it
    is. A finished fit removes its checkpoint; a new fit (without
    ``resume``) refuses to start while an interrupted fit's checkpoint is
    there (FileExistsError).

    Fitted attributes (after :meth:`fit` or :func:`velmora.load`):

    - ``phi_``: NW-by-NT, the mean over the samples of word-given-topic
      (column t is topic t's word distribution); ``components_`` is its
      transpose, topics by words, as scikit-learn's topic models have it;
    - ``theta_``: ND-by-NT, the mean of topic-given-document;
    - ``phi_samples_``, ``theta_samples_``: the samples themselves;
    - ``loglik_``: the word log-likelihood after each burn-in iteration;
    - ``alpha_``: NC-by-NT, each class's alpha as re-estimated; ``beta_``;
    - ``vocabulary_``, ``classes_`` (the shared class first),
      ``class_topics_`` (each block's size), ``documents_`` (their names),
      ``doc_class_`` (each training document's class, 0-based),
      ``doc_length_`` and ``word_freq_`` (the training tokens of each
      document and word);
    - ``beta_trace_`` and ``alpha_trace_`` (N-by-NC): the beta and each
      class's alpha total that each burn-in sweep used;
    - ``tokenizer_``: how the fit split its raw text (``token_regex``,
      ``keep_digits``, ``lowercase``, ``stopwords``, every one dropped), from
      a fit of raw text in Python or a model.mat of the tool's text fit;
      None for a fit of token lists or a matrix;
    - ``coherence_``: the coherence of each topic's 10 top words over the
      training documents, as the tool's fit scores it into summary.json:
      ``umass`` and ``npmi`` (NT scores each, NaN without a pair),
      ``pairs_left_out``, ``block_umass`` and ``block_npmi`` (NC each) and
      ``top_words``; None for a vocabulary of one word and for a loaded model;
    - ``held_out_``: with ``held_out=F``, the tool's ``--held-out F``: a
      fraction F of each class's documents, chosen by ``seed``, kept out of
      the fit, and their estimate as summary.json's "heldOut" holds it:
      ``loglik``, ``tokens``, ``loglik_per_token``, ``perplexity``,
      ``class_accuracy`` (their classes predicted from their words) and
      ``majority_accuracy`` (always guessing the most frequent class); and
      ``documents`` (their numbers among the documents given), ``names``,
      ``doc_class``, ``doc_loglik`` and ``predicted`` (labels). The fitted
      attributes are the other documents'. None without ``held_out``.

    Raw text (a list of str) is split as the tool's text fit splits it, by
    the options it shares with the tool's ``fit``: ``token_regex`` (the
    words are the pattern's matches; None: the built-in rule, maximal runs
    of letters, lowercased), ``keep_digits`` (the built-in rule keeps ASCII
    digits inside words), ``keep_stopwords`` (keep the built-in English
    list's words), ``stopwords`` (more words to drop), ``min_doc_freq`` and
    ``max_doc_fraction`` (drop words found in fewer documents, or in more of
    them). They apply to raw text only.

    Example::

        model = velmora.Model(shared_topics=4, class_topics=2, seed=1)
        model.fit([["god", "earth"], ["jesus", "disciples"]], ["-", "gospels"])
        model.top_words(0, 5)
        model.transform([["god", "disciples"]], ["gospels"])   # topics of new documents
        model.predict([["jesus"]]), model.score([["earth"]])
        model.save("model.mat")      # velmora.load("model.mat") reads it back
        velmora.Model(shared_topics=50, class_topics=10, sampler="sparse",
                      partitions=8, threads=4, optimize_after=50, optimize_every=10)

    New documents (:meth:`transform`, :meth:`predict`, :meth:`predict_proba`,
    :meth:`score`, :meth:`perplexity`) go through the inference library; words
    the model does not know are dropped. Where the model records the tool's
    tokenizer (``tokenizer_``), a document may also be a str, split into
    words as the fit split its corpus.
    """

    def __init__(self, shared_topics: int = 5,
                 class_topics: Union[int, Mapping[Any, int]] = 5,
                 alpha: float = default("alpha", TOOL), beta: float = default("beta", TOOL),
                 burnin: int = 200, samples: int = 10, lag: int = 10, seed: int = 0,
                 alpha_rule: str = "joint", alpha_step: Optional[str] = None,
                 fixed_alpha: bool = False, fixed_beta: bool = False,
                 shared_label: Optional[Any] = None, store_samples: str = "all",
                 sampler: Optional[str] = None, threads: int = default("threads", TOOL),
                 partitions: Optional[int] = None,
                 optimize_after: Optional[int] = None,
                 optimize_every: Optional[int] = None,
                 report_interval: int = default("report_interval", TOOL),
                 verbose: bool = False,
                 progress: Union[bool, Callable[[Iteration], Any], None] = None,
                 logger: Optional[logging.Logger] = None,
                 token_regex: Optional[str] = None, keep_digits: bool = False,
                 keep_stopwords: bool = False, stopwords: Optional[Sequence[str]] = None,
                 min_doc_freq: int = 1, max_doc_fraction: float = 1.0,
                 held_out: float = 0.0, checkpoint: Optional[str] = None,
                 checkpoint_every: str = "10m") -> None:
        self.shared_topics = shared_topics
        self.class_topics = class_topics
        self.alpha = alpha
        self.beta = beta
        self.burnin = burnin
        self.samples = samples
        self.lag = lag
        self.seed = seed
        self.alpha_rule = alpha_rule
        self.alpha_step = alpha_step
        self.fixed_alpha = fixed_alpha
        self.fixed_beta = fixed_beta
        self.shared_label = shared_label
        self.store_samples = store_samples
        self.sampler = sampler
        self.threads = threads
        self.partitions = partitions
        self.optimize_after = optimize_after
        self.optimize_every = optimize_every
        self.report_interval = report_interval
        self.verbose = verbose
        self.progress = progress
        self.logger = logger
        self.token_regex = token_regex
        self.keep_digits = keep_digits
        self.keep_stopwords = keep_stopwords
        self.stopwords = stopwords
        self.min_doc_freq = min_doc_freq
        self.max_doc_fraction = max_doc_fraction
        self.held_out = held_out
        self.checkpoint = checkpoint
        self.checkpoint_every = checkpoint_every

    # scikit-learn's parameter protocol.
    _PARAMETERS = ("shared_topics", "class_topics", "alpha", "beta", "burnin", "samples",
                   "lag", "seed", "alpha_rule", "alpha_step", "fixed_alpha", "fixed_beta",
                   "shared_label", "store_samples", "sampler", "threads", "partitions",
                   "optimize_after", "optimize_every", "report_interval", "verbose", "progress",
                   "logger", "token_regex", "keep_digits", "keep_stopwords", "stopwords",
                   "min_doc_freq", "max_doc_fraction", "held_out", "checkpoint",
                   "checkpoint_every")

    def get_params(self, deep: bool = True) -> dict:
        """The constructor's parameters, by name."""
        return {name: getattr(self, name) for name in self._PARAMETERS}

    def set_params(self, **parameters: Any) -> "Model":
        """Sets constructor parameters by name; returns the model."""
        for name, value in parameters.items():
            if name not in self._PARAMETERS:
                raise ValueError(f"Model has no parameter {name!r}")
            setattr(self, name, value)
        return self

    def __repr__(self) -> str:
        return (f"Model(shared_topics={self.shared_topics!r}, class_topics={self.class_topics!r}, "
                f"alpha={self.alpha!r}, beta={self.beta!r}, burnin={self.burnin!r}, "
                f"samples={self.samples!r}, lag={self.lag!r}, seed={self.seed!r}, "
                f"alpha_step={self.alpha_step!r}, sampler={self.sampler!r}, "
                f"threads={self.threads!r}, partitions={self.partitions!r}, "
                f"optimize_after={self.optimize_after!r}, "
                f"optimize_every={self.optimize_every!r})")

    def _check_parameters(self) -> None:
        if not _is_positive_number(self.alpha):
            raise ValueError(f"alpha must be a positive number, not {self.alpha!r}")
        if isinstance(self.burnin, (int, np.integer)) and not isinstance(self.burnin, bool) \
                and self.burnin < 0:
            raise ValueError(f"burnin must be a whole number of 0 or more, not {self.burnin!r}")
        for name in ("samples", "lag"):
            value = getattr(self, name)
            if isinstance(value, bool) or not isinstance(value, (int, np.integer)) or value < 1:
                raise ValueError(f"{name} must be a whole number of 1 or more, not {value!r}")
        # In the Model's names, before fit_arrays checks them in its own.
        for name in ("burnin", "samples", "lag", "seed", "threads", "report_interval"):
            integer(name, getattr(self, name))
        for name in ("optimize_after", "optimize_every"):
            if getattr(self, name) is not None:
                integer(name, getattr(self, name))
        check_run_option("report_interval", self.report_interval)
        if self.partitions is not None:
            integer("partitions", self.partitions)
        for name in ("fixed_alpha", "fixed_beta", "verbose"):
            flag(name, getattr(self, name))
        choice("store_samples", self.store_samples, ("all", "mean"))
        if self.checkpoint is not None:
            file_name("checkpoint", self.checkpoint)
        if not isinstance(self.checkpoint_every, str):
            raise ValueError(f"checkpoint_every must be a str such as '50', '30s', '10m', "
                             f"'2h' or 'off', not {self.checkpoint_every!r}")
        try:
            hash(self.shared_label)
        except TypeError:
            raise ValueError(f"shared_label must be a label (hashable), "
                             f"not {self.shared_label!r}") from None

    def fit(self, documents: Any, labels: Optional[Sequence[Any]] = None, *,
            vocabulary: Optional[Sequence[Any]] = None,
            document_names: Optional[Sequence[Any]] = None,
            resume: bool = False) -> "Model":
        """Fits the model to documents: a sequence of token lists (strings, or
        integer word ids 0..NW-1), or a scipy.sparse document-term matrix of
        counts (its tokens are taken row by row, each word's count in column
        order). ``labels`` gives each document's class label (None: every
        document in the shared class). ``vocabulary`` names the words (for
        strings it fixes their numbering, and a token outside it is an
        error; by default words are numbered in order of first appearance).
        Documents may also be raw text, a list of str: each is split into
        words as the velmora tool's text fit splits its corpus (``token_regex``
        or the built-in rule, ``keep_digits``, the built-in stopwords unless
        ``keep_stopwords``, and ``stopwords``, then ``min_doc_freq`` and
        ``max_doc_fraction``), with the same bits as the tool's fit of the
        same text, and the tokenizer is recorded in ``tokenizer_`` (and in
        the saved model.mat), so that new text is split the same way.
        ``resume=True`` continues the interrupted fit whose state is in the
        ``checkpoint`` file, given the same documents, labels and
        parameters, with the bits of the fit that was never stopped.
        Returns the model."""
        self._check_parameters()
        resume = flag("resume", resume)
        tokens, tokenizer = self._fit_tokens(documents, vocabulary)
        utf8_texts("vocabulary", tokens.vocabulary)
        if labels is not None and not isinstance(labels, (str, bytes)) \
                and hasattr(labels, "__iter__"):
            utf8_texts("labels", list(labels))
        classes = classes_of(labels, tokens.nd, self.shared_topics, self.class_topics,
                             float(self.alpha), self.shared_label)
        if document_names is not None:
            document_names = sequence("document_names", document_names, "names")
            utf8_texts("document_names", document_names)
        if document_names is not None and len(document_names) != tokens.nd:
            raise ValueError(f"document_names has {len(document_names)} entries but there "
                             f"are {tokens.nd} documents")
        tokens, classes, document_names, held = hold_out(
            tokens, classes, list(document_names) if document_names is not None
            else [str(d + 1) for d in range(tokens.nd)], check_fraction(self.held_out),
            self.seed)
        result = run_fit(
            TOOL, tokens.ws, tokens.ds, classes.dc, classes.tc, len(tokens.vocabulary), tokens.nd,
            classes.alpha, self.beta, self.burnin, self.samples, self.lag, self.seed,
            alpha_step=self.alpha_step, alpha_rule=self.alpha_rule,
            reestimate_alpha=not self.fixed_alpha, reestimate_beta=not self.fixed_beta,
            sampler=self.sampler, threads=self.threads, partitions=self.partitions,
            optimize_after=self.optimize_after, optimize_every=self.optimize_every,
            keep_mean=self.store_samples == "mean", column_major=False,
            verbose=self.verbose, progress=self.progress, logger=self.logger,
            report_interval=self.report_interval, people_report=True,
            checkpoint=None if self.checkpoint is None else file_name("checkpoint",
                                                                       self.checkpoint),
            checkpoint_every=self.checkpoint_every, resume=resume)
        self._set_fitted(phi=list(result.phi), theta=list(result.theta),
                         loglik=result.loglik, alpha=result.alpha, beta=result.beta,
                         vocabulary=tokens.vocabulary, classes=classes.names,
                         class_topics=classes.tc,
                         documents=list(document_names) if document_names is not None
                         else [str(d + 1) for d in range(tokens.nd)])
        self.doc_class_ = classes.dc
        self.doc_length_ = np.bincount(tokens.ds, minlength=tokens.nd)
        self.word_freq_ = np.bincount(tokens.ws, minlength=len(tokens.vocabulary))
        self.beta_trace_ = result.beta_trace
        self.alpha_trace_ = result.alpha_total_trace
        self.tokenizer_ = tokenizer
        self.coherence_ = training_coherence(self.phi_samples_, self.class_topics_, tokens)
        self.held_out_ = evaluate(self, held, self.seed, self.threads) if held else None
        return self

    def _fit_tokens(self, documents: Any, vocabulary: Optional[Sequence[Any]]) -> tuple:
        """The tokens of the documents to fit, and the tokenizer that split
        them where they are raw text (None for token lists and matrices)."""
        if not is_raw_text(documents):
            return tokens_of(documents, vocabulary), None
        if vocabulary is not None:
            raise ValueError("vocabulary is for token lists: raw text makes its vocabulary "
                             "as the tool's text fit does, in order of first appearance")
        return text_tokens(documents, self.token_regex, self.keep_digits, self.keep_stopwords,
                           self.stopwords, self.min_doc_freq, self.max_doc_fraction)

    def fit_transform(self, documents: Any, labels: Optional[Sequence[Any]] = None,
                      **options: Any) -> np.ndarray:
        """Fits the model (as :meth:`fit`, with its options) and gives the
        training documents' topic proportions, ``theta_``: the mean over the
        samples of topic-given-document, as the tool's doc-topics.csv."""
        return self.fit(documents, labels, **options).theta_

    def _set_fitted(self, phi: List[np.ndarray], theta: List[np.ndarray], loglik: np.ndarray,
                    alpha: np.ndarray, beta: float, vocabulary: List[Any], classes: List[Any],
                    class_topics: List[int], documents: List[Any]) -> None:
        self.phi_samples_: Tuple[np.ndarray, ...] = tuple(phi)
        self.theta_samples_: Tuple[np.ndarray, ...] = tuple(theta)
        self.phi_ = _mean(phi) if phi else None
        self.theta_ = _mean(theta) if theta else None
        self.loglik_ = loglik
        self.alpha_ = alpha
        self.beta_ = beta
        self.vocabulary_ = vocabulary
        self.classes_ = classes
        self.class_topics_ = class_topics
        self.documents_ = documents
        self._inference_cache = None

    def _check_fitted(self) -> None:
        if not hasattr(self, "alpha_"):
            raise ValueError("the model is not fitted yet: call fit() or velmora.load()")

    @property
    def components_(self) -> np.ndarray:
        """Topics by words: the transpose of ``phi_`` (a view)."""
        self._check_fitted()
        return self.phi_.T

    def topic_block(self, topic: int) -> Any:
        """The class whose block holds the topic (the shared class's name for
        the shared block)."""
        self._check_fitted()
        ends = np.cumsum(self.class_topics_)
        topic = self._topic_number(topic)
        return self.classes_[int(np.searchsorted(ends, topic, side="right"))]

    def _topic_number(self, topic: Any) -> int:
        nt = int(np.sum(self.class_topics_))
        if isinstance(topic, (bool, np.bool_)) or not isinstance(topic, (int, np.integer)) \
                or not 0 <= topic < nt:
            raise ValueError(f"topic must be a topic number 0..{nt - 1}, not {topic!r}")
        return int(topic)

    def top_words(self, topic: Optional[int] = None, n: int = 10) -> Any:
        """The n most probable words of a topic (0-based), with their
        probabilities averaged over the samples; ties go to the earlier word.
        Without a topic (None), a list of every topic's."""
        self._check_fitted()
        if topic is None:
            return [self.top_words(t, n) for t in range(int(np.sum(self.class_topics_)))]
        column = self.phi_[:, self._topic_number(topic)]
        order = np.argsort(-column, kind="stable")[:integer("n", n, 0, None)]
        return [(self.vocabulary_[w], float(column[w])) for w in order]

    def topics_text(self, n: int = 10) -> str:
        """The n most probable words of every topic, one topic a line,
        grouped by class: the text the velmora tool's ``fit --print-topics``
        prints (topics numbered from 1, as there)."""
        self._check_fitted()
        return _velmora.topic_printout(
            list(self.phi_samples_), [str(word) for word in self.vocabulary_],
            [str(name) for name in self.classes_], list(self.class_topics_),
            integer("n", n, 0, INT_MAX))

    def report(self, path: str = "report.html", title: Optional[str] = None) -> None:
        """Writes the report of the model (report.html, one page that needs
        no server), made by the velmora tool's own report, as ``velmora
        report`` makes it of the tool's fits: the topics, their words and
        coherence, the classes, the documents and the run's record (the
        parameters of the fit as summary.json names them). ``title`` is the
        page's title; by default the name of the folder it is written to,
        as the tool titles it. The page goes to a temporary file beside
        path, renamed into place once whole; a file at path that is not a
        velmora report is left as it is (ValueError)."""
        self._check_fitted()
        if title is not None and not isinstance(title, str):
            raise ValueError(f"title must be a str, not {title!r}")
        write_report(self, file_name("path", path), title)

    def print_topics(self, n: int = 10, file: Any = None) -> None:
        """Prints :meth:`topics_text` (to ``file``; standard output by
        default)."""
        print(self.topics_text(n), end="", file=file)

    # Pickling and copy.deepcopy: the model's parameters and fitted
    # attributes, bit for bit; the inference's compiled model is made again
    # on first use.
    def __getstate__(self) -> dict:
        return pickled_state(self.__dict__)

    def __setstate__(self, state: dict) -> None:
        state = unpickled_state(state)
        # A parameter an older pickle lacks takes its default.
        defaults = {name: parameter.default for name, parameter in
                    inspect.signature(Model.__init__).parameters.items() if name != "self"}
        self.__dict__.update({**defaults, **state})
        self._inference_cache = None

    # The inference over the fitted model: topics of new documents, their
    # class, their held-out likelihood.

    def _inference_model(self) -> Any:
        if getattr(self, "_inference_cache", None) is None:
            self._check_fitted()
            counts: List[int] = []
            if self.doc_class_ is not None:
                counts = _velmora.class_document_counts(self.doc_class_, len(self.classes_))
            self._inference_cache = _velmora.FittedModel(
                [np.ascontiguousarray(phi) for phi in self.phi_samples_], self.class_topics_,
                np.asarray(self.alpha_).tolist(), float(self.beta_), counts)
        return self._inference_cache

    def _class_numbers(self, labels: Optional[Sequence[Any]], nd: int) -> np.ndarray:
        if labels is None:
            return np.full(nd, -1, dtype=np.int32)
        labels = sequence("labels", labels, "labels, one per document")
        if len(labels) != nd:
            raise ValueError(f"labels has {len(labels)} entries but there are {nd} documents")
        number = {name: c for c, name in enumerate(self.classes_)}
        classes = np.empty(nd, dtype=np.int32)
        for d, label in enumerate(labels):
            shared = is_shared(label, self.classes_[0] if self.shared_label is not None
                               else None)
            try:
                known = label in number
            except TypeError:
                known = False
            if shared:
                classes[d] = 0
            elif known:
                classes[d] = number[label]
            else:
                raise ValueError(f"labels[{d}] = {label!r} is not a class of the model")
        return classes

    def _new_documents(self, documents: Any, labels: Optional[Sequence[Any]]) -> tuple:
        self._check_fitted()
        documents = split_texts(documents, getattr(self, "tokenizer_", None))
        tokens = new_tokens_of(documents, self.vocabulary_)
        warn_of_unknown_documents(tokens)
        return (index_array("word ids", tokens.ws), index_array("documents", tokens.ds),
                self._class_numbers(labels, tokens.nd))

    def _class_prior(self, prior: Optional[str]) -> str:
        """The prior of class prediction: the one given, or the training
        documents' classes where the model has them, else uniform."""
        if prior is not None:
            return choice("prior", prior, ("training", "uniform"))
        # An unfitted model has none; the call then stops at its documents.
        return "training" if getattr(self, "doc_class_", None) is not None else "uniform"

    def _analyse(self, documents: Any, labels: Optional[Sequence[Any]], with_topics: bool,
                 burnin: int, samples: int, particles: int, rejuvenated: int,
                 prior: Optional[str], seed: int, threads: int, progress: Any) -> dict:
        options = _inference_options(burnin=burnin, samples=samples, particles=particles,
                                     rejuvenated=rejuvenated, seed=seed, threads=threads)
        prior = self._class_prior(prior)
        on_documents, finish = document_callables(progress, self.logger)
        ws, ds, dc = self._new_documents(documents, labels)
        try:
            return _velmora.analyse(self._inference_model(), ws, ds, dc, with_topics,
                                    options["burnin"], options["samples"],
                                    options["particles"], options["rejuvenated"], prior,
                                    options["seed"], options["threads"], on_documents)
        finally:
            finish()

    def transform(self, documents: Any, labels: Optional[Sequence[Any]] = None, *,
                  burnin: int = _BURNIN, samples: int = _SAMPLES, seed: int = 1,
                  threads: int = 0, progress: Any = None) -> np.ndarray:
        """The topic proportions of new documents, ND-by-NT (0 outside each
        document's open topics), by Gibbs sampling of their tokens with the
        model's word distributions held fixed (fold-in): per document and
        model sample a chain of ``burnin`` sweeps, then ``samples`` kept
        sweeps, averaged. Documents are taken as by :meth:`fit`; words the
        model does not know are dropped. Without labels, each document's
        class is first predicted (:meth:`predict`). The same model,
        documents and seed give the same bits, on any number of ``threads``
        (0, every inference method's default: one for each processor).

        ``progress=True`` shows a tqdm bar of the documents done (a log line
        every tenth without tqdm), or give a callable that takes a
        :class:`velmora.DocumentsDone`, as every inference method does; an
        exception it raises stops the call and comes out of it, as Ctrl-C's
        KeyboardInterrupt does."""
        if labels is None:
            return self._analyse(documents, None, True, burnin, samples, _PARTICLES,
                                 _REJUVENATED, None, seed, threads,
                                 progress)["topics"]["doc_topic"]
        options = _inference_options(burnin=burnin, samples=samples, seed=seed,
                                     threads=threads)
        on_documents, finish = document_callables(progress, self.logger)
        ws, ds, dc = self._new_documents(documents, labels)
        try:
            return _velmora.infer(self._inference_model(), ws, ds, dc, options["burnin"],
                                  options["samples"], options["seed"], options["threads"],
                                  on_documents)["doc_topic"]
        finally:
            finish()

    def predict_proba(self, documents: Any, *, prior: Optional[str] = None,
                      method: str = "left-to-right", particles: int = _PARTICLES,
                      rejuvenated: int = _REJUVENATED, seed: int = 1, threads: int = 0,
                      progress: Any = None) -> np.ndarray:
        """Each document's posterior over the classes, ND-by-NC (columns in
        the order of ``classes_``): p(document | class) by the left-to-right
        held-out estimator (``particles`` particles, ``rejuvenated`` earlier
        positions resampled), times the prior, ``'training'`` (the classes'
        shares of the training documents, the default where the model knows
        them) or ``'uniform'``. ``method='fold-in'`` is the fast
        approximation: one fold-in chain over every topic per document and
        sample, and each class scored by how well its open topics, weighted
        as the chain found them, predict the words (20 to 40 times faster;
        its accuracy against the estimator's is in docs/performance.md)."""
        method = choice("method", method, ("left-to-right", "fold-in"))
        options = _inference_options(particles=particles, rejuvenated=rejuvenated, seed=seed,
                                     threads=threads)
        prior = self._class_prior(prior)
        on_documents, finish = document_callables(progress, self.logger)
        ws, ds, dc = self._new_documents(documents, None)
        try:
            return _velmora.predict(self._inference_model(), ws, ds, dc, method,
                                    options["particles"], options["rejuvenated"], prior,
                                    options["seed"], options["threads"],
                                    on_documents)["posterior"]
        finally:
            finish()

    def predict(self, documents: Any, **options: Any) -> np.ndarray:
        """Each document's most probable class label (options as for
        :meth:`predict_proba`)."""
        posterior = self.predict_proba(documents, **options)
        return np.array([self.classes_[c] for c in np.argmax(posterior, axis=1)], dtype=object)

    def score(self, documents: Any, labels: Optional[Sequence[Any]] = None, *,
              particles: int = _PARTICLES, rejuvenated: int = _REJUVENATED, seed: int = 1,
              threads: int = 0, progress: Any = None) -> float:
        """The held-out log-likelihood of the documents (higher is better),
        summed over them: under each document's class where labels are given,
        else the mixture over the classes weighted by their prior."""
        return float(self._held_out(documents, labels, particles, rejuvenated, seed, threads,
                                    progress)["total_loglik"])

    def _held_out(self, documents: Any, labels: Optional[Sequence[Any]], particles: int,
                  rejuvenated: int, seed: int, threads: int, progress: Any) -> dict:
        return self._analyse(documents, labels, False, _BURNIN, _SAMPLES, particles,
                             rejuvenated, None, seed, threads, progress)

    def perplexity(self, documents: Any, labels: Optional[Sequence[Any]] = None, *,
                   particles: int = _PARTICLES, rejuvenated: int = _REJUVENATED, seed: int = 1,
                   threads: int = 0, progress: Any = None) -> float:
        """exp(-held-out log-likelihood per known token), the documents read
        (and warned of) once."""
        analysis = self._held_out(documents, labels, particles, rejuvenated, seed, threads,
                                  progress)
        tokens = int(analysis["total_tokens"])
        return float(np.exp(-float(analysis["total_loglik"]) / tokens)) if tokens \
            else float("nan")

    def save(self, path: str, mat_version: str = "auto") -> None:
        """Writes the model in the tool's model.mat format (MAT version 5,
        or 7.3 where a variable passes the 2 GB of a version 5 one;
        ``mat_version`` "5" or "7.3" asks for one, as the tool's
        --mat-version):
        PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT, VOCABULARY, CLASSES, DOCUMENTS,
        readable by MATLAB, Octave and :func:`velmora.load` (version 5 by
        scipy.io.loadmat too, 7.3 by h5py);
        and FITSETTINGS, the constructor's parameters (JSON text), which
        :func:`velmora.load` gives back. The file is written beside the
        target and renamed into place once it is whole on the disk: a failed
        save (a full disk, say) raises OSError naming the file and leaves a
        file already there as it was."""
        self._check_fitted()
        write_model_file(file_name("path", path),
                         ModelFile(list(self.phi_samples_), list(self.theta_samples_),
                                   self.loglik_, self.alpha_, self.beta_,
                                   self.vocabulary_, self.classes_, self.documents_,
                                   self.class_topics_, self.doc_class_,
                                   self.doc_length_, self.word_freq_, self.beta_trace_,
                                   self.alpha_trace_,
                                   getattr(self, "tokenizer_", None),
                                   settings_text(self.get_params())), mat_version)


add_parameter_list(Model, ("sampler", "alpha_step", "partitions", "threads", "optimize_after",
                           "optimize_every", "alpha", "beta", "report_interval"), TOOL)


def load(path: str) -> Model:
    """A fitted Model from a model.mat written by :meth:`Model.save` or by the
    velmora tool, or from the tool's fit directory (its model.mat and
    summary.json). The blocks' sizes are TC, or where the file has none the
    zeros of ALPHAOUT (each class's alpha is 0 outside the shared block and
    its own block); ``doc_class_`` is DOCCLASS (None without it). The
    constructor's other parameters are the fit's: those Model.save recorded
    in the file, or the run of the fit directory's summary.json (of a
    directory, or beside a file named model.mat); the defaults where there
    is neither, as for a model.mat of an earlier velmora."""
    path = file_name("path", path)
    summary = None
    if os.path.isdir(path):
        summary = os.path.join(path, "summary.json")
        path = os.path.join(path, "model.mat")
    elif os.path.basename(path) == "model.mat":
        summary = summary_beside(path)
    contents = read_model_file(path)
    class_topics = contents.class_topics or blocks_from_alpha(contents.alpha)
    if sum(class_topics) != contents.alpha.shape[1] or len(class_topics) != len(contents.classes):
        raise ValueError(f"{path}: TC does not match ALPHAOUT and CLASSES")
    sizes = {"NW": len(contents.vocabulary), "ND": len(contents.documents),
             "NT": sum(class_topics)}
    if contents.settings is not None:
        settings = settings_of_text(contents.settings, path)
    elif summary is not None and os.path.exists(summary):
        settings = settings_of_summary(summary, sizes)
    else:
        settings = {}
    # The tool's fit of text records its tokenizer, not the options.
    settings = {**tokenizer_settings(contents.tokenizer), **settings}
    model = Model(shared_topics=class_topics[0],
                  class_topics=dict(zip(contents.classes[1:], class_topics[1:])), **settings)
    model._set_fitted(phi=contents.phi, theta=contents.theta, loglik=contents.loglik,
                      alpha=contents.alpha, beta=contents.beta,
                      vocabulary=contents.vocabulary, classes=contents.classes,
                      class_topics=class_topics, documents=contents.documents)
    model.doc_class_ = contents.doc_class
    model.doc_length_ = contents.doc_length
    model.word_freq_ = contents.word_freq
    model.beta_trace_ = contents.beta_trace
    model.alpha_trace_ = contents.alpha_trace
    model.tokenizer_ = contents.tokenizer
    model.coherence_ = None
    model.held_out_ = None
    return model
