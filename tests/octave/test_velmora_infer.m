% VelmoraInfer over a small model built by hand: a shared topic and one
% topic for each of two classes, whose words are apart. Its results are
% proportions and posteriors in the documents' blocks, the same bits on
% every call and for any threads, the exact likelihood of one-token
% documents, predicted classes that follow the words; every bad argument,
% mismatched PHI and ALPHAOUT among them, is refused by name.
addpath(getenv('VELMORA_MEX_DIR'));
PHI = {[0.30 0.01 0.01; 0.30 0.01 0.01; 0.10 0.48 0.01; ...
        0.10 0.48 0.01; 0.10 0.01 0.48; 0.10 0.01 0.48]};
ALPHAOUT = {[0.5 0 0], [0.5 1 0], [0.5 0 1]};
BETAOUT = 0.1;
TC = [1 1 1];
open = logical([1 0 0; 1 1 0; 1 0 1]);
% Documents 1 and 2 lean to class 2's words, 3 to class 3's; 4 has one
% token. Classes: 1 and 3 unknown, 2 given, 4 given as class 3.
WS = [3 4 3 4 1   3 3 4   5 6 5 6 5 2   6];
DS = [1 1 1 1 1   2 2 2   3 3 3 3 3 3   4];
DC = [0 2 0 3];
options = struct('particles', 8, 'burnin', 5, 'samples', 10, 'seed', 11);

[THETA, LOGLIK, POSTERIOR, PREDICTED] = VelmoraInfer(PHI, ALPHAOUT, BETAOUT, TC, WS, DS, DC, options);
assert(isequal(size(THETA), [4 3]) && isequal(size(LOGLIK), [4 1]) && ...
       isequal(size(POSTERIOR), [4 3]) && isequal(size(PREDICTED), [4 1]));
assert(all(abs(sum(POSTERIOR, 2) - 1) < 1e-12), 'posteriors do not sum to 1');
assert(all(abs(sum(THETA, 2) - 1) < 1e-12), 'proportions do not sum to 1');
[~, best] = max(POSTERIOR, [], 2);
assert(isequal(PREDICTED, best), 'PREDICTED is not the class of highest posterior');
assert(isequal(PREDICTED([1 3])', [2 3]), 'the words do not decide the class');
classUsed = DC;
classUsed(DC == 0) = PREDICTED(DC == 0);
for d = 1:4
  assert(all(THETA(d, ~open(classUsed(d), :)) == 0), 'document %d outside its blocks', d);
end

% A one-token document's likelihood is exact: the prior mean of its
% class's proportions times PHI's row of the word.
alpha = ALPHAOUT{3};
exact = log(sum(alpha / sum(alpha) .* PHI{1}(6, :)));
assert(abs(LOGLIK(4) - exact) < 1e-12, 'LOGLIK(4) = %.17g, not %.17g', LOGLIK(4), exact);

% The same bits again on any threads (the default is one a processor, as
% threads = 0), and with PHI as one matrix.
for threads = [1 3 0 64]
  threaded = options;
  threaded.threads = threads;
  [T2, L2, P2, C2] = VelmoraInfer(PHI{1}, ALPHAOUT, BETAOUT, int32(TC), int32(WS), DS, DC, threaded);
  assert(isequal(T2, THETA) && isequal(L2, LOGLIK) && isequal(P2, POSTERIOR) && ...
         isequal(C2, PREDICTED), 'threads = %d gave other bits', threads);
end
% Another seed: other draws.
reseeded = options;
reseeded.seed = 12;
T3 = VelmoraInfer(PHI, ALPHAOUT, BETAOUT, TC, WS, DS, DC, reseeded);
assert(~isequal(T3, THETA), 'the seed changed nothing');
% The training documents' frequencies as the prior.
weighted = options;
weighted.classDocuments = [0 1 99];
[~, ~, P4] = VelmoraInfer(PHI, ALPHAOUT, BETAOUT, TC, WS, DS, DC, weighted);
assert(all(P4(:, 1) == 0) && all(P4(:, 3) > POSTERIOR(:, 3)), 'classDocuments is not the prior');

inputs = {PHI, ALPHAOUT, BETAOUT, TC, WS, DS, DC};
bad = {
  1, {{ALPHAOUT{1}, ALPHAOUT{2}(1:2), ALPHAOUT{3}}}, 'ALPHAOUT{2} has 2 entries but PHI has 3 topics'
  1, {{ALPHAOUT{1:2}}},                   'ALPHAOUT has 2 cells but TC has 3 classes'
  0, {{PHI{1}, PHI{1}(:, 1:2)}},           'PHI{2} is 6-by-2 but PHI{1} is 6-by-3'
  0, {{}},                                'PHI is an empty cell'
  0, {{PHI{1}(:, [1 2 3 3])}},            'TC sums to 3 topics but PHI has 4'
  0, {{[PHI{1}(1:5, :); 0 0 0]}},         'PHI{1}(6,1) = 0; every entry must be positive'
  0, {{PHI{1} * 1.1}},                    'PHI{1}(:,1) sums to 1.1'
  0, {'PHI'},                             'PHI must be a cell of real double NW-by-NT matrices'
  2, {-1},                                'BETAOUT = -1 must be positive and finite'
  3, {[1 1.5 1]},                         'TC(2) = 1.5 must be a whole number'
  1, {{[0.5 0 0], [0.5 NaN 0], [0.5 0 1]}}, 'ALPHAOUT{2}(2) = nan; alpha must be finite'
  4, {[WS(1:end-1) 7]},                   'WS(15) = 7 lies outside 1..NW (the rows of PHI)'
  5, {[DS(1:end-1) 5]},                   'DS(15) = 5 lies outside 1..ND (the entries of DC) = 1..4'
  5, {DS(1:end-1)},                       'WS has 15 entries but DS 14'
  6, {[0 2 4 3]},                         'DC(3) = 4 lies outside 0 (unknown: predict it) or a class = 0..3'
  7, {struct('particles', 0)},            'OPTIONS.particles = 0 must be a whole number from 1'
  7, {struct('threads', -1)},             'OPTIONS.threads = -1 must be a whole number from 0 to 64'
  7, {struct('sweeps', 3)},               'OPTIONS has an unknown field ''sweeps'''
  7, {struct('classDocuments', [1 2])},   'OPTIONS.classDocuments has 2 entries but TC has 3 classes'
  7, {5},                                 'OPTIONS must be a scalar struct'
};
for k = 1:rows(bad)
  call = inputs;
  call{bad{k, 1} + 1} = bad{k, 2}{1};
  expect_bad_infer(call, 4, bad{k, 3});
end
% A class whose open topics all have alpha 0 takes no document.
expect_bad_infer({PHI, {[0.5 0 0], [0 0 0], [0.5 0 1]}, BETAOUT, TC, WS, DS, [0 2 0 3]}, 1, ...
                 'cannot be taken');
expect_bad_infer(inputs(1:6), 1, 'VelmoraInfer needs 7 inputs');
expect_bad_infer([inputs, {options, 1}], 1, 'at most 8 inputs');
expect_bad_infer(inputs, 5, 'gives 4 results');
printf('VelmoraInfer: every check passed\n');
